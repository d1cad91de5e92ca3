# Thin wrapper over CMake. Each target first makes sure the machine has what it needs
# (scripts/setup), then:
#   make programs builds both programs, tagsmith and tagsmith-sheet, without the tests
#                 (build-run/); the default target
#   make run      builds tagsmith alone (build-run/) and starts it
#   make build    builds the release configuration with its tests and benchmarks (build/)
#   make check    builds the release configuration and runs its tests
#   make test     runs the tests of the release and of the sanitizer configuration, then
#                 each fuzz target for a short while
#   make package  builds a Debian package of each program with its manual page
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Tests spend much of their time waiting on the programs and terminals they drive: twice
# as many at once as there are jobs keep the processors busy.
TEST_JOBS ?= $(shell echo $$(($(JOBS) * 2)))
# The test output is filtered; the filter must not hide a failing status.
SHELL := bash
.SHELLFLAGS := -o pipefail -c

# $(call configure,FOLDER,OPTIONS): only CMake's warnings and errors (on its error stream)
# show; the build it makes shows only what the compilers say.
configure = cmake -Wno-dev --log-level=WARNING -DCMAKE_RULE_MESSAGES=OFF \
	-DCMAKE_TARGET_MESSAGES=OFF -S . -B $(1) $(2) >/dev/null
# The programs and their manual pages, nothing that needs GoogleTest; `make run` builds
# only tagsmith of them, so tagsmith-sheet is left out quietly where it cannot be built.
PROGRAMS = -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTAGSMITH_BENCH=OFF
# Where both programs are asked for, configuring stops when tagsmith-sheet cannot be built.
REQUIRE_SHEET = -DTAGSMITH_REQUIRE_SHEET=ON
NO_SHEET_REQUIRED = -DTAGSMITH_REQUIRE_SHEET=OFF
QUIET_BUILD = -j $(JOBS) -- --no-print-directory -s
# $(call run_tests,FOLDER): what failed in full, each skipped test with its reason, and a
# line per test program (its label) with the totals.
run_tests = scripts/run_tests $(1) $(TEST_JOBS)

.PHONY: all programs build run check test test-release test-sanitize test-fuzz package clean

all: programs

programs:
	@scripts/setup programs
	@$(call configure,build-run,$(PROGRAMS) $(REQUIRE_SHEET))
	@cmake --build build-run $(QUIET_BUILD)

build:
	@scripts/setup test
	@$(call configure,build,-DCMAKE_BUILD_TYPE=Release $(REQUIRE_SHEET))
	@cmake --build build $(QUIET_BUILD)

run:
	@scripts/setup program
	@$(call configure,build-run,$(PROGRAMS) $(NO_SHEET_REQUIRED))
	@cmake --build build-run --target tagsmith $(QUIET_BUILD)
	@./build-run/tagsmith

check: test-release

test-release: build
	@$(call run_tests,build)

# The benchmarks are left out of the sanitizer build: their figures mean nothing there.
test-sanitize:
	@scripts/setup test
	@$(call configure,build-sanitize,-DCMAKE_BUILD_TYPE=Debug -DTAGSMITH_SANITIZE=ON \
		-DTAGSMITH_BENCH=OFF $(REQUIRE_SHEET))
	@cmake --build build-sanitize $(QUIET_BUILD)
	@$(call run_tests,build-sanitize)

# The fuzz targets (clang and libFuzzer), each run for FUZZ_SECONDS on a copy of its corpus.
FUZZ_SECONDS ?= 30
# Optimised as in a release; a finding's report needs only the line tables, and full
# debugging data took a quarter of the compile.
FUZZ_FLAGS = -O2 -gline-tables-only -DNDEBUG
test-fuzz:
	@scripts/setup test
	@CC=clang CXX=clang++ $(call configure,build-fuzz,-DCMAKE_BUILD_TYPE=RelWithDebInfo \
		"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$(FUZZ_FLAGS)" -DTAGSMITH_FUZZ=ON \
		-DBUILD_TESTING=OFF -DTAGSMITH_BENCH=OFF)
	@cmake --build build-fuzz --target fuzz_user_records fuzz_names fuzz_line_entry \
		fuzz_label_text fuzz_templates $(QUIET_BUILD)
	@tests/fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

test: test-release test-sanitize test-fuzz

# CPack's progress is left out; its errors and the names of the packages show.
package:
	@scripts/setup package
	@$(call configure,build-package,$(PROGRAMS) $(REQUIRE_SHEET))
	@cmake --build build-package $(QUIET_BUILD)
	@cd build-package && cpack -G DEB 2>&1 | awk '!/^CPack(Deb)?: / || /^CPack: - package: /'

clean:
	rm -rf build build-run build-sanitize build-fuzz build-package
