# The two everyday commands: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test perft bench book clean windows windows-test fuzz pgo
.PHONY: install install-files uninstall deb dist-windows dist-windows-test

# The release number, kept in the file VERSION alone.
VERSION := $(shell cat VERSION)

all: $(if $(EXE),exe,build)

# `make EXE=<path>`, as OpenBench's clients build an engine: the Release engine alone, copied to
# <path>, built by make and the compiler alone, since a client need not have cmake. `make run`,
# `make install` and `make deb` ship the same engine. The flags are those of the CMake Release
# build (-O3 -DNDEBUG, link-time optimisation where the compiler links with it, the warnings
# without -Werror, the version for version.cpp), the sources every src/**/*.cpp plus the bench
# positions of data/bench.epd as a generated source. The objects lie in EXE_BUILD_DIR and are
# rebuilt when a source, a header it includes or the flags change. A compiler given as CXX, or
# as CC when it names a C++ one (clang++), builds it; without either, c++ (else g++, else
# clang++). The compile runs JOBS jobs unless make was given -j itself.
#
# The engine is built profile-guided where the compiler can (about 10 % less time, see
# docs/performance-history.md): an instrumented engine in EXE_BUILD_DIR/gen runs `drogun bench 6`
# (the same nodes on every run), and the objects are compiled again with its profile. GCC needs
# nothing more, clang its llvm-profdata; another compiler, a cross compiler or PGO=0 gives the
# plain build. The test builds stay plain: they are built by CMake in BUILD_DIR.
EXE_BUILD_DIR ?= $(BUILD_DIR)/exe
PGO ?= 1
given = $(filter command line environment,$(origin $(1)))
EXE_CXX = $(if $(call given,CXX),$(CXX),$(if $(call given,CC),$(if $(findstring ++,$(CC)),$(CC))))
EXE_COMPILER = $(or $(EXE_CXX),$(firstword $(foreach c,c++ g++ clang++,$(if $(shell command -v $(c)),$(c)))))
EXE_OBJ_DIR = $(EXE_BUILD_DIR)/obj
EXE_GEN_DIR = $(abspath $(EXE_BUILD_DIR))/gen
EXE_SOURCES = $(shell find src -name '*.cpp' | LC_ALL=C sort)
EXE_BENCH_SOURCE = $(EXE_BUILD_DIR)/generated/bench_epd.cpp
EXE_UNITS = $(EXE_SOURCES:%.cpp=%) generated/bench_epd
EXE_OBJECTS = $(EXE_UNITS:%=$(EXE_OBJ_DIR)/%.o)
EXE_GEN_OBJECTS = $(EXE_UNITS:%=$(EXE_GEN_DIR)/%.o)
EXE_FLAGS_FILE = $(EXE_BUILD_DIR)/flags
EXE_PROFILE = $(EXE_BUILD_DIR)/profile
.PHONY: exe exe-engine release-engine
exe: release-engine
	cp $(EXE_BUILD_DIR)/drogun "$(EXE)"
release-engine:
	@$(MAKE) --no-print-directory $(if $(filter -j%,$(MAKEFLAGS)),,-j $(JOBS)) exe-engine
exe-engine: $(EXE_BUILD_DIR)/drogun

ifneq ($(filter exe-engine,$(MAKECMDGOALS)),)
# As CMake's check_ipo_supported decides: link-time optimisation when a program links with it.
EXE_LTO := $(shell dir=$$(mktemp -d) && echo 'int main() { return 0; }' > $$dir/lto.cpp && \
	$(EXE_COMPILER) -flto=auto $$dir/lto.cpp -o $$dir/lto >/dev/null 2>&1 && echo -flto=auto; \
	rm -rf $$dir)
EXE_CXXFLAGS := -std=c++20 -O3 -DNDEBUG $(EXE_LTO) -pthread -Wall -Wextra -Wshadow \
	-Wmissing-declarations -Isrc $(CXXFLAGS)
EXE_LDFLAGS := -O3 $(EXE_LTO) -pthread $(LDFLAGS)
# The kind of profile-guided build: gcc, clang or none. The instrumented engine must run here,
# so a compiler for another machine (MinGW's included) builds plain.
EXE_VERSION_TEXT := $(shell $(EXE_COMPILER) --version 2>/dev/null | head -n 1)
EXE_TARGET := $(shell $(EXE_COMPILER) -dumpmachine 2>/dev/null)
EXE_NATIVE := $(if $(filter $(shell uname -m)-%,$(EXE_TARGET)),$(if $(findstring mingw,$(EXE_TARGET)),,yes))
EXE_PROFDATA := $(if $(findstring clang,$(EXE_VERSION_TEXT)),$(firstword $(foreach p,\
	$(shell $(EXE_COMPILER) -print-prog-name=llvm-profdata 2>/dev/null) llvm-profdata,\
	$(shell command -v $(p) 2>/dev/null))))
EXE_PGO := $(strip $(if $(filter-out 0,$(PGO)),$(if $(EXE_NATIVE),$(if $(findstring clang,\
	$(EXE_VERSION_TEXT)),$(if $(EXE_PROFDATA),clang),\
	$(if $(shell $(EXE_COMPILER) -v 2>&1 | grep '^gcc version'),gcc)))))
ifeq ($(EXE_PGO),gcc)
EXE_GEN_FLAGS := -fprofile-generate -fprofile-update=single
# GCC 12 sees, with the profile, a negative length in a vector's shrinking resize that no path
# can reach (TakeBack), and warns at the link.
EXE_USE_FLAGS := -fprofile-use -fprofile-correction -Wno-missing-profile -Wno-stringop-overflow
else ifeq ($(EXE_PGO),clang)
EXE_GEN_FLAGS := -fprofile-generate=$(EXE_GEN_DIR)/profraw
EXE_USE_FLAGS := -fprofile-use=$(abspath $(EXE_PROFILE)).profdata -Wno-profile-instr-unprofiled \
	-Wno-profile-instr-out-of-date
endif
# The flags of the last build, written again only when they change: the objects depend on it.
EXE_FLAGS := $(EXE_COMPILER) $(EXE_CXXFLAGS) $(EXE_LDFLAGS) $(EXE_PGO) $(EXE_GEN_FLAGS) $(EXE_USE_FLAGS)
$(shell mkdir -p $(EXE_BUILD_DIR) && [ "$$(cat $(EXE_FLAGS_FILE) 2>/dev/null)" = '$(EXE_FLAGS)' ] || \
	printf '%s\n' '$(EXE_FLAGS)' > $(EXE_FLAGS_FILE))
-include $(EXE_OBJECTS:.o=.d) $(if $(EXE_PGO),$(EXE_GEN_OBJECTS:.o=.d))
endif

# The instrumented objects, the engine they make and its profile run.
$(EXE_GEN_DIR)/src/%.o: src/%.cpp $(EXE_FLAGS_FILE)
	@mkdir -p $(@D)
	$(EXE_COMPILER) $(EXE_CXXFLAGS) $(EXE_GEN_FLAGS) $(EXE_DEFINES) -MMD -MP -c $< -o $@
$(EXE_GEN_DIR)/generated/%.o: $(EXE_BUILD_DIR)/generated/%.cpp $(EXE_FLAGS_FILE)
	@mkdir -p $(@D)
	$(EXE_COMPILER) $(EXE_CXXFLAGS) $(EXE_GEN_FLAGS) -MMD -MP -c $< -o $@
$(EXE_GEN_DIR)/drogun: $(EXE_GEN_OBJECTS)
	$(EXE_COMPILER) $(EXE_LDFLAGS) $(EXE_GEN_FLAGS) $(EXE_GEN_OBJECTS) -o $@
# GCC writes a .gcda file beside each instrumented object, clang .profraw files that
# llvm-profdata merges; a run adds to the counts it finds, so the old ones go first.
$(EXE_PROFILE): $(EXE_GEN_DIR)/drogun
	find $(EXE_GEN_DIR) -name '*.gcda' -delete
	rm -rf $(EXE_GEN_DIR)/profraw
	cd $(EXE_GEN_DIR) && ./drogun bench 6 > profile-run.txt
	$(if $(filter clang,$(EXE_PGO)),$(EXE_PROFDATA) merge -o $@.profdata $(EXE_GEN_DIR)/profraw)
	touch $@

# The engine's objects, with the profile where there is one: GCC reads each object's counts
# from the .gcda file beside it.
$(EXE_OBJ_DIR)/src/%.o: src/%.cpp $(EXE_FLAGS_FILE) $(if $(EXE_PGO),$(EXE_PROFILE))
	@mkdir -p $(@D)
	$(if $(filter gcc,$(EXE_PGO)),cp -f $(EXE_GEN_DIR)/src/$*.gcda $(@:.o=.gcda) 2>/dev/null || :)
	$(EXE_COMPILER) $(EXE_CXXFLAGS) $(EXE_USE_FLAGS) $(EXE_DEFINES) -MMD -MP -c $< -o $@
$(EXE_OBJ_DIR)/generated/%.o: $(EXE_BUILD_DIR)/generated/%.cpp $(EXE_FLAGS_FILE) \
		$(if $(EXE_PGO),$(EXE_PROFILE))
	@mkdir -p $(@D)
	$(if $(filter gcc,$(EXE_PGO)),cp -f $(EXE_GEN_DIR)/generated/$*.gcda $(@:.o=.gcda) 2>/dev/null || :)
	$(EXE_COMPILER) $(EXE_CXXFLAGS) $(EXE_USE_FLAGS) -MMD -MP -c $< -o $@
$(EXE_OBJ_DIR)/src/engine/session/version.o $(EXE_GEN_DIR)/src/engine/session/version.o: \
	EXE_DEFINES = -DDROGUN_VERSION='"$(VERSION)"'
$(EXE_OBJ_DIR)/src/engine/session/version.o $(EXE_GEN_DIR)/src/engine/session/version.o: VERSION

# `drogun bench` carries the positions of data/bench.epd in a raw string, as the CMake build
# writes it.
$(EXE_BENCH_SOURCE): data/bench.epd
	@mkdir -p $(@D)
	@if grep -q ')epd"' $<; then \
		echo "$< holds )epd\", which ends the raw string it is built into" >&2; exit 2; fi
	{ printf '// Generated from data/bench.epd: edit that file instead.\n'; \
	  printf '#include "testsuite/bench_run.h"\n\nconst char* const builtInBenchEpd = R"epd('; \
	  cat $<; printf ')epd";\n'; } > $@

$(EXE_BUILD_DIR)/drogun: $(EXE_OBJECTS)
	$(EXE_COMPILER) $(EXE_LDFLAGS) $(EXE_USE_FLAGS) $(EXE_OBJECTS) -o $@

# `make run` and `make test` first install what the machine lacks for them (apt-get, as root or
# through sudo; without either the script prints the line to run and stops): the same script
# .ci/run installs everything with. Every configure goes through scripts/dev/configure.sh,
# which never leaves a half-configured build folder behind.
INSTALL_DEPS = scripts/dev/install-deps.sh
CONFIGURE = scripts/dev/configure.sh $(BUILD_DIR) $(BUILD_TYPE)

.PHONY: deps-engine deps-tests configure-engine configure-tests
deps-engine:
	@$(INSTALL_DEPS) engine
deps-tests:
	@$(INSTALL_DEPS) tests
# The engine alone needs no test framework: a new build folder is made without the tests, and
# one configured already is used as it is.
configure-engine:
	@$(CONFIGURE) engine
configure-tests:
	@$(CONFIGURE) tests

build: configure-tests
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The engine runs in run/ (RUN_DIR), next to copies of the shipped book and EPD file,
# because it reads and writes its files in its working directory. Only the engine is built, as
# `make EXE=` builds it (profile-guided where the compiler can), in EXE_BUILD_DIR.
RUN_DIR ?= run
run: deps-engine
	@$(MAKE) --no-print-directory release-engine
	mkdir -p "$(RUN_DIR)"
	cp -f data/Drogun.book data/ben.epd "$(RUN_DIR)/"
	cd "$(RUN_DIR)" && "$(abspath $(EXE_BUILD_DIR))/drogun"

# Every test, then the list of the skipped ones with their reasons. CTEST_ARGS go to CTest
# (-R, -E, -L ...); NO_SKIPS=1 fails the run when a test skips, as .ci/run does.
CTEST_ARGS ?=
NO_SKIPS ?= 0
test: deps-tests
	@$(MAKE) --no-print-directory build
	DROGUN_NO_SKIPS=$(NO_SKIPS) scripts/dev/run-tests.sh $(BUILD_DIR) -j $(JOBS) $(CTEST_ARGS)

# Every published perft count of the move generator suite, the large ones included, then the
# speed of the start position to depth 6 and of the second suite position to depth 5. They run
# in the build directory, where the core library leaves its log file.
perft: build
	cd $(BUILD_DIR) && ./drogun_tests --gtest_also_run_disabled_tests \
		--gtest_filter='PerftSuite.DISABLED_AllPublishedCounts'
	cd $(BUILD_DIR) && ./drogun-perft "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" 6
	cd $(BUILD_DIR) && ./drogun-perft \
		"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" 5

# The shipped opening book, rebuilt from an opening list: TSV files of ECO code, name and moves
# in SAN. The irregular first moves of A00 and B00 stay out; every other line must be accepted.
# The default list is the public-domain one kept in data/openings/.
OPENINGS ?= data/openings
book: build
	@test -d "$(OPENINGS)" || { echo "no opening list in $(OPENINGS)"; exit 2; }
	mkdir -p data
	awk -F'\t' '$$1 ~ /^[A-E][0-9][0-9]$$/ && $$1 != "A00" && $$1 != "B00" { print $$3 }' \
		"$(OPENINGS)"/*.tsv > $(BUILD_DIR)/opening-lines.txt
	$(BUILD_DIR)/drogun-makebook $(BUILD_DIR)/opening-lines.txt data/Drogun.book

# The search benchmark: iterative deepening to depth 8 (or DEPTH=n) on the positions of
# data/bench.epd, single-threaded. Its signature, the total node count, changes only when the
# search's behaviour does; the expected counts are those of data/bench-signatures. It runs in
# the build directory, where the search leaves its log.
BENCH_DEPTH = $(if $(DEPTH),$(DEPTH),8)
BENCH_SIGNATURE = $(shell awk '$$1 == "$(BENCH_DEPTH)" { print $$2 }' data/bench-signatures)
bench: build
	cd $(BUILD_DIR) && ./drogun-bench $(BENCH_DEPTH) $(CURDIR)/data/bench.epd
	@echo "expected signature at depth $(BENCH_DEPTH):" \
		"$(or $(BENCH_SIGNATURE),none in data/bench-signatures) (a CTest pins depth 6)"

# drogun.exe for 64-bit Windows, cross-compiled with MinGW-w64 (g++-mingw-w64-x86-64) in its
# own build directory, without the tests; windows-test runs it under wine with piped input.
WINDOWS_BUILD_DIR ?= build-windows
windows:
	cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS) --target drogun

windows-test: windows
	WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD_DIR)/wine scripts/dev/windows-smoke.sh $(WINDOWS_BUILD_DIR)/drogun.exe

clean:
	rm -rf $(BUILD_DIR) $(PGO_DIR) build-windows run

# `make install` puts under PREFIX the launcher `drogun` (the command GUIs start), the engine,
# the shipped book and EPD file, the manual page and the xboard plugin; DESTDIR stages the tree
# elsewhere, as for a package. The launcher finds the engine and the data from its own place,
# so BINDIR must be a folder right under PREFIX: bin, or games as in Debian's packages.
# The shipped data lie in share/games/drogun, never in the users' working directory
# ($XDG_DATA_HOME/drogun, else ~/.local/share/drogun), not even with PREFIX=$HOME/.local: a
# reinstall or an uninstall must not touch a user's own book or log. An install whose folders
# would be the installing user's working directory is refused.
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
ENGINE_DIR = $(PREFIX)/libexec/drogun
DATA_DIR = $(PREFIX)/share/games/drogun
MAN_DIR = $(PREFIX)/share/man/man6
PLUGIN_DIR = $(PREFIX)/share/games/plugins/xboard
# The named openings the review finds a game's opening in, beside the book built from them.
OPENINGS_DIR = $(DATA_DIR)/openings
INSTALLED_FILES = $(BINDIR)/drogun $(ENGINE_DIR)/drogun $(DATA_DIR)/Drogun.book \
	$(DATA_DIR)/ben.epd $(MAN_DIR)/drogun.6 $(PLUGIN_DIR)/drogun.eng $(BINDIR)/drogun-review \
	$(ENGINE_DIR)/drogun_review.py $(ENGINE_DIR)/drogun_chess.py $(MAN_DIR)/drogun-review.6 \
	$(foreach list,$(notdir $(wildcard data/openings/*.tsv)) COPYING.txt,$(OPENINGS_DIR)/$(list))
# The folders that install had to make, one a line, for uninstall to take away once empty.
MADE_FOLDERS = $(DATA_DIR)/made-folders

# The engine installed is the one `make EXE=` builds, in EXE_BUILD_DIR.
install: release-engine
	$(MAKE) --no-print-directory install-files BUILD_DIR=$(EXE_BUILD_DIR)

# The same without building first: what the package build uses with a finished build (the
# engine BUILD_DIR/drogun).
install-files:
	@if [ -z "$(DESTDIR)" ]; then \
		case "$${XDG_DATA_HOME:-}" in /*) own="$$XDG_DATA_HOME/drogun" ;; \
			*) own="$$HOME/.local/share/drogun" ;; esac; \
		for folder in "$(DATA_DIR)" "$(ENGINE_DIR)"; do \
			if [ "$$(realpath -m -- "$$own")" = "$$(realpath -m -- "$$folder")" ]; then \
				echo "make install: $$folder would be your own working directory $$own," \
					"which the engine's files must never share: choose another PREFIX" \
					"or XDG_DATA_HOME" >&2; \
				exit 2; \
			fi; \
		done; \
	fi
	@made=$$(for folder in "$(BINDIR)" "$(ENGINE_DIR)" "$(DATA_DIR)" "$(OPENINGS_DIR)" \
			"$(MAN_DIR)" "$(PLUGIN_DIR)"; do \
		while [ ! -d "$(DESTDIR)$$folder" ] && [ "$$folder" != / ] && [ "$$folder" != . ]; do \
			echo "$$folder"; folder=$$(dirname -- "$$folder"); \
		done; \
	done); \
	echo install -d "$(DESTDIR)$(BINDIR)" "$(DESTDIR)$(ENGINE_DIR)" "$(DESTDIR)$(DATA_DIR)" \
		"$(DESTDIR)$(OPENINGS_DIR)" "$(DESTDIR)$(MAN_DIR)" "$(DESTDIR)$(PLUGIN_DIR)"; \
	install -d "$(DESTDIR)$(BINDIR)" "$(DESTDIR)$(ENGINE_DIR)" "$(DESTDIR)$(DATA_DIR)" \
		"$(DESTDIR)$(OPENINGS_DIR)" "$(DESTDIR)$(MAN_DIR)" "$(DESTDIR)$(PLUGIN_DIR)" && \
	if [ -n "$$made" ]; then printf '%s\n' "$$made" >> "$(DESTDIR)$(MADE_FOLDERS)"; fi
	install -m 755 packaging/drogun "$(DESTDIR)$(BINDIR)/drogun"
	install -m 755 $(BUILD_DIR)/drogun "$(DESTDIR)$(ENGINE_DIR)/drogun"
	install -m 644 data/Drogun.book data/ben.epd "$(DESTDIR)$(DATA_DIR)/"
	install -m 644 data/openings/*.tsv data/openings/COPYING.txt "$(DESTDIR)$(OPENINGS_DIR)/"
	sed -e 's|@VERSION@|$(VERSION)|g' -e 's|@PREFIX@|$(PREFIX)|g' -e 's|@BINDIR@|$(BINDIR)|g' \
		packaging/drogun.6 > "$(DESTDIR)$(MAN_DIR)/drogun.6"
	chmod 644 "$(DESTDIR)$(MAN_DIR)/drogun.6"
	install -m 644 packaging/drogun.eng "$(DESTDIR)$(PLUGIN_DIR)/drogun.eng"
	install -m 755 scripts/drogun-review "$(DESTDIR)$(BINDIR)/drogun-review"
	install -m 644 scripts/drogun_review.py scripts/drogun_chess.py "$(DESTDIR)$(ENGINE_DIR)/"
	ln -sf drogun.6 "$(DESTDIR)$(MAN_DIR)/drogun-review.6"

# Takes away what install put there and the folders it made, deepest first and only once
# empty; the users' working directories lie elsewhere and stay.
uninstall:
	rm -f $(foreach file,$(INSTALLED_FILES),"$(DESTDIR)$(file)")
	@if [ -f "$(DESTDIR)$(MADE_FOLDERS)" ]; then \
		folders=$$(LC_ALL=C sort -r -u "$(DESTDIR)$(MADE_FOLDERS)"); \
		rm -f "$(DESTDIR)$(MADE_FOLDERS)"; \
		printf '%s\n' "$$folders" | while IFS= read -r folder; do \
			rmdir -- "$(DESTDIR)$$folder" 2>/dev/null || :; \
		done; \
	fi

# The Debian package build/drogun_<version>_<arch>.deb, built from the install tree with
# dpkg-shlibdeps and dpkg-deb, then checked by lintian where it is installed. Its engine is the
# one `make EXE=` builds, in EXE_BUILD_DIR.
deb: release-engine
	scripts/dev/build-deb.sh $(EXE_BUILD_DIR) $(BUILD_DIR)
	@if command -v lintian >/dev/null 2>&1; then \
		echo "lintian $(BUILD_DIR)/drogun_$(VERSION)_$$(dpkg --print-architecture).deb"; \
		lintian --fail-on error $(BUILD_DIR)/drogun_$(VERSION)_$$(dpkg --print-architecture).deb; \
	else echo "lintian is missing (apt-get install lintian): the package is not checked"; fi

# The Windows zip build-windows/drogun-<version>-windows.zip: drogun.exe, the book, ben.epd
# and a README.txt with Windows line ends, in one folder. dist-windows-test unpacks it into a
# temporary folder, checks it and, where wine is installed, runs the exe there.
WINDOWS_DIST = drogun-$(VERSION)-windows
dist-windows: windows
	rm -rf $(WINDOWS_BUILD_DIR)/$(WINDOWS_DIST) $(WINDOWS_BUILD_DIR)/$(WINDOWS_DIST).zip
	mkdir -p $(WINDOWS_BUILD_DIR)/$(WINDOWS_DIST)
	x86_64-w64-mingw32-strip -o $(WINDOWS_BUILD_DIR)/$(WINDOWS_DIST)/drogun.exe \
		$(WINDOWS_BUILD_DIR)/drogun.exe
	cp data/Drogun.book data/ben.epd $(WINDOWS_BUILD_DIR)/$(WINDOWS_DIST)/
	sed -e 's/@VERSION@/$(VERSION)/g' -e 's/$$/\r/' packaging/windows/README.txt \
		> $(WINDOWS_BUILD_DIR)/$(WINDOWS_DIST)/README.txt
	cd $(WINDOWS_BUILD_DIR) && zip -q -r -X $(WINDOWS_DIST).zip $(WINDOWS_DIST)
	@echo "$(WINDOWS_BUILD_DIR)/$(WINDOWS_DIST).zip"

dist-windows-test: dist-windows
	WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD_DIR)/wine scripts/dev/check-windows-zip.sh \
		$(WINDOWS_BUILD_DIR)/$(WINDOWS_DIST).zip $(VERSION)

# Each libFuzzer target of tests/fuzz for FUZZ_SECONDS (default 60), built with clang in
# build-fuzz with AddressSanitizer and UndefinedBehaviorSanitizer. New inputs go to
# build-fuzz/corpus/<target>, the shipped seeds are only read, and a crash leaves its input
# in build-fuzz/artifacts/ and fails the run.
FUZZ_SECONDS ?= 60
FUZZ_DIR ?= build-fuzz
FUZZ_TARGETS ?= setup move_text book commands
# Absolute: the command loop target runs in a directory of its own.
FUZZ_PATH = $(abspath $(FUZZ_DIR))
.PHONY: fuzz
fuzz:
	test -f $(FUZZ_DIR)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) \
		-DCMAKE_BUILD_TYPE=Debug -DDROGUN_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix drogun-fuzz-,$(FUZZ_TARGETS))
	mkdir -p $(FUZZ_DIR)/artifacts
	for target in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_DIR)/corpus/$$target; \
		echo "fuzzing $$target for $(FUZZ_SECONDS)s"; \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		$(FUZZ_PATH)/drogun-fuzz-$$target -max_total_time=$(FUZZ_SECONDS) -max_len=2048 \
			-timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_PATH)/artifacts/$$target- \
			$(FUZZ_PATH)/corpus/$$target $(CURDIR)/tests/fuzz/corpus/$$target \
			> $(FUZZ_DIR)/$$target.log 2>&1 \
			|| { tail -n 60 $(FUZZ_DIR)/$$target.log; exit 1; }; \
		grep -E "stat::number_of_executed_units|Done " $(FUZZ_DIR)/$$target.log | tail -n 2; \
	done

# The profile-guided engine with drogun-bench and drogun-perft beside it, in build-pgo/, for
# measuring it against the plain build (docs/performance.md): an instrumented build is trained
# on the search benchmark to depth 6, then everything is rebuilt with that profile. It behaves
# exactly as the plain build; the last lines show its bench signature and speed. The engine
# that `make EXE=`, run, install and deb ship is made the same way without cmake (above).
PGO_DIR ?= build-pgo
pgo:
	cmake -S . -B $(PGO_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
		-DCMAKE_CXX_FLAGS="-fprofile-generate -fprofile-update=single"
	cmake --build $(PGO_DIR) -j $(JOBS) --target drogun drogun-bench drogun-perft
	cd $(PGO_DIR) && ./drogun-bench 6 $(CURDIR)/data/bench.epd > /dev/null
	cmake -S . -B $(PGO_DIR) -DCMAKE_CXX_FLAGS="-fprofile-use -fprofile-correction -Wno-missing-profile"
	cmake --build $(PGO_DIR) -j $(JOBS) --target drogun drogun-bench drogun-perft
	cd $(PGO_DIR) && ./drogun-bench 6 $(CURDIR)/data/bench.epd | tail -2

