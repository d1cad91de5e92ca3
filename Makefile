# Thin wrapper over CMake. Each target first makes sure the machine has what it needs
# (scripts/setup), then:
#   make run      builds the program alone (build-run/) and starts it
#   make check    builds the release configuration and runs its tests
#   make test     runs the tests of the release and of the sanitizer configuration, then
#                 each fuzz target for a short while
#   make package  builds a Debian package of the program and its manual page
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The test output is filtered; the filter must not hide a failing status.
SHELL := bash
.SHELLFLAGS := -o pipefail -c

# $(call configure,FOLDER,OPTIONS): only CMake's warnings and errors (on its error stream)
# show; the build it makes shows only what the compilers say.
configure = cmake -Wno-dev --log-level=WARNING -DCMAKE_RULE_MESSAGES=OFF \
	-DCMAKE_TARGET_MESSAGES=OFF -S . -B $(1) $(2) >/dev/null
# The program and its manual page, nothing that needs GoogleTest.
PROGRAM_ONLY = -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTAGSMITH_BENCH=OFF \
	-DTAGSMITH_SHEET=OFF
# The tests need tagsmith-sheet: configuring them stops where it cannot be built.
REQUIRE_SHEET = -DTAGSMITH_REQUIRE_SHEET=ON
QUIET_BUILD = -j $(JOBS) -- --no-print-directory -s
# Each test's start and each pass are left out: what failed in full, what was skipped, and
# a line per test program (its label) with the totals.
CTEST = ctest --output-on-failure -j $(JOBS) | \
	grep -Ev '^ +Start +[0-9]+: |Test +\#[0-9]+: .* Passed +[0-9.]+ sec$$'

.PHONY: all build run check test test-release test-sanitize test-fuzz package clean

all: build

build:
	@$(call configure,build,-DCMAKE_BUILD_TYPE=Release)
	@cmake --build build $(QUIET_BUILD)

run:
	@scripts/setup program
	@$(call configure,build-run,$(PROGRAM_ONLY))
	@cmake --build build-run --target tagsmith $(QUIET_BUILD)
	@./build-run/tagsmith

check: test-release

test-release:
	@scripts/setup test
	@$(call configure,build,-DCMAKE_BUILD_TYPE=Release $(REQUIRE_SHEET))
	@cmake --build build $(QUIET_BUILD)
	@cd build && $(CTEST)

test-sanitize:
	@scripts/setup test
	@$(call configure,build-sanitize,-DCMAKE_BUILD_TYPE=Debug -DTAGSMITH_SANITIZE=ON $(REQUIRE_SHEET))
	@cmake --build build-sanitize $(QUIET_BUILD)
	@cd build-sanitize && $(CTEST)

# The fuzz targets (clang and libFuzzer), each run for FUZZ_SECONDS on a copy of its corpus.
FUZZ_SECONDS ?= 30
test-fuzz:
	@scripts/setup test
	@CC=clang CXX=clang++ $(call configure,build-fuzz,-DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTAGSMITH_FUZZ=ON -DBUILD_TESTING=OFF -DTAGSMITH_BENCH=OFF)
	@cmake --build build-fuzz --target fuzz_user_records fuzz_names fuzz_line_entry \
		fuzz_label_text fuzz_templates $(QUIET_BUILD)
	@tests/fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

test: test-release test-sanitize test-fuzz

package:
	@scripts/setup package
	@$(call configure,build-package,$(PROGRAM_ONLY))
	@cmake --build build-package $(QUIET_BUILD)
	@cd build-package && cpack -G DEB | grep -E '^CPack: - package: '

clean:
	rm -rf build build-run build-sanitize build-fuzz build-package
