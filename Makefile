# Thin wrapper over CMake: `make run` builds and starts the program, `make test` builds
# the normal and the sanitizer configuration, runs every test in both, then runs each
# fuzz target for a short while.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-release test-sanitize test-fuzz clean

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

run: build
	./build/tagsmith

# The tests need tagsmith-sheet: configuring them stops where it cannot be built.
REQUIRE_SHEET = -DTAGSMITH_REQUIRE_SHEET=ON

test-release: build
	cmake -S . -B build $(REQUIRE_SHEET)
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTAGSMITH_SANITIZE=ON $(REQUIRE_SHEET)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# The fuzz targets (clang and libFuzzer), each run for FUZZ_SECONDS on a copy of its corpus.
FUZZ_SECONDS ?= 30
test-fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTAGSMITH_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_user_records fuzz_names fuzz_line_entry
	tests/fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

test: test-release test-sanitize test-fuzz

clean:
	rm -rf build build-sanitize build-fuzz
