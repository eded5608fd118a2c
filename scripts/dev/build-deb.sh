#!/bin/sh
# Builds the Debian package drogun_<version>_<arch>.deb from a finished build:
#
#   scripts/dev/build-deb.sh BUILD_DIR OUTPUT_DIR
#
# The tree is what `make install PREFIX=/usr BINDIR=/usr/games` installs, as Debian's chess
# engines lie (launcher in /usr/games, data in /usr/share/games/drogun, manual page in section 6,
# xboard plugin in /usr/share/games/plugins/xboard), with the engine stripped and the
# documentation Debian asks for. dpkg-shlibdeps finds the Depends line, dpkg-deb builds the
# package, with a postinst that dates the xboard plugin to the installation. DEB_MAINTAINER
# overrides the maintainer named in the package.
set -eu
umask 022

[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUTPUT_DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
for tool in dpkg-deb dpkg-shlibdeps; do
    command -v $tool >/dev/null 2>&1 ||
        { echo "build-deb: $tool is missing (apt-get install dpkg-dev)" >&2; exit 2; }
done
[ -x "$build/drogun" ] || { echo "build-deb: no engine in $build (make build)" >&2; exit 2; }

version=$(cat "$root/VERSION")
arch=$(dpkg --print-architecture)
maintainer=${DEB_MAINTAINER:-Drogun developers <drogun@users.noreply.github.com>}
# The changelog's date: the last commit's, so that the same tree gives the same package.
date=$(git -C "$root" log -1 --format=%cD 2>/dev/null || date -R)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
tree=$stage/debian/drogun
make -s -C "$root" install-files BUILD_DIR="$build" DESTDIR="$tree" PREFIX=/usr BINDIR=/usr/games \
    >/dev/null
# dpkg keeps the package's list of files and folders: the one make install keeps for make
# uninstall has no place in it.
rm -f "$tree/usr/share/games/drogun/made-folders"
strip --strip-unneeded --remove-section=.comment --remove-section=.note \
    "$tree/usr/libexec/drogun/drogun"
gzip -9n "$tree/usr/share/man/man6/drogun.6"
# drogun-review's manual is a section of drogun's: its page is a link to the compressed one.
rm -f "$tree/usr/share/man/man6/drogun-review.6"
ln -s drogun.6.gz "$tree/usr/share/man/man6/drogun-review.6.gz"

# The version has no Debian revision: Drogun is packaged by its own developers (a native
# package), whose changelog is changelog.gz.
doc=$tree/usr/share/doc/drogun
install -d "$doc"
install -m 644 "$root/packaging/debian/copyright" "$doc/copyright"
{
    printf 'drogun (%s) unstable; urgency=medium\n\n' "$version"
    cat "$root/packaging/debian/changes"
    printf '\n -- %s  %s\n' "$maintainer" "$date"
} >"$doc/changelog"
gzip -9n "$doc/changelog"

# dpkg-shlibdeps wants a debian/control naming the package, and the package's tree with its
# DEBIAN folder under debian/.
install -d "$tree/DEBIAN"
printf 'Source: drogun\n\nPackage: drogun\nArchitecture: any\n' >"$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O debian/drogun/usr/libexec/drogun/drogun |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "build-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# drogun-review, beside the launcher, is a Python 3 program.
depends="$depends, python3"

size=$(du -k -s --exclude=DEBIAN "$tree" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@MAINTAINER@|$maintainer|" \
    -e "s|@SIZE@|$size|" -e "s|@DEPENDS@|$depends|" \
    "$root/packaging/debian/control" >"$tree/DEBIAN/control"
(cd "$tree" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$tree/DEBIAN/md5sums"
chmod 644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"

# xboard adds a packaged engine at its start only when the engine's plugin file is newer than
# its own settings file. Unpacked, the plugin keeps the time of this build, so whoever ran
# xboard since would never see Drogun listed: as Debian's engine packages do, the postinst
# gives the plugin the time of the installation. dpkg names in DPKG_ROOT the root it installs
# into, empty for /.
cat >"$tree/DEBIAN/postinst" <<'EOF'
#!/bin/sh
set -e
if [ "$1" = configure ]; then
    touch "${DPKG_ROOT:-}/usr/share/games/plugins/xboard/drogun.eng"
fi
EOF
chmod 755 "$tree/DEBIAN/postinst"

package=$out/drogun_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$tree" "$package" >/dev/null
echo "$package"
