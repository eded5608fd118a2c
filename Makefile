# The two everyday commands: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test perft bench clean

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

# The search benchmark: iterative deepening to depth 8 (or DEPTH=n) on the positions of
# data/bench.epd, single-threaded. Its signature, the total node count, changes only when the
# search's behaviour does. It runs in the build directory, where the search leaves its log.
bench: build
	cd $(BUILD_DIR) && ./drogun-bench $(if $(DEPTH),$(DEPTH),8) $(CURDIR)/data/bench.epd

clean:
	rm -rf $(BUILD_DIR) run
