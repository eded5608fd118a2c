# The two everyday commands: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test perft bench book clean pgo

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The engine runs in run/, next to copies of the shipped book and EPD file,
# because it reads and writes its files in its working directory.
run: build
	mkdir -p run
	-cp -f data/* run/ 2>/dev/null
	cd run && ../$(BUILD_DIR)/drogun

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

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
OPENINGS ?= ../shared/openings
book: build
	@test -d "$(OPENINGS)" || { echo "no opening list in $(OPENINGS)"; exit 2; }
	mkdir -p data
	awk -F'\t' '$$1 ~ /^[A-E][0-9][0-9]$$/ && $$1 != "A00" && $$1 != "B00" { print $$3 }' \
		"$(OPENINGS)"/*.tsv > $(BUILD_DIR)/opening-lines.txt
	$(BUILD_DIR)/drogun-makebook $(BUILD_DIR)/opening-lines.txt data/Drogun.book

# The search benchmark: iterative deepening to depth 8 (or DEPTH=n) on the positions of
# data/bench.epd, single-threaded. Its signature, the total node count, changes only when the
# search's behaviour does. It runs in the build directory, where the search leaves its log.
bench: build
	cd $(BUILD_DIR) && ./drogun-bench $(if $(DEPTH),$(DEPTH),8) $(CURDIR)/data/bench.epd

# Opt-in profile-guided build in build-pgo/: an instrumented build is trained on the search
# benchmark to depth 6, then everything is rebuilt with that profile. It behaves exactly as the
# plain build; the last lines show its bench signature and speed.
PGO_DIR ?= build-pgo
pgo:
	cmake -S . -B $(PGO_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
		-DCMAKE_CXX_FLAGS="-fprofile-generate -fprofile-update=single"
	cmake --build $(PGO_DIR) -j $(JOBS) --target drogun drogun-bench drogun-perft
	cd $(PGO_DIR) && ./drogun-bench 6 $(CURDIR)/data/bench.epd > /dev/null
	cmake -S . -B $(PGO_DIR) -DCMAKE_CXX_FLAGS="-fprofile-use -fprofile-correction -Wno-missing-profile"
	cmake --build $(PGO_DIR) -j $(JOBS) --target drogun drogun-bench drogun-perft
	cd $(PGO_DIR) && ./drogun-bench 6 $(CURDIR)/data/bench.epd | tail -2

clean:
	rm -rf $(BUILD_DIR) $(PGO_DIR) run
