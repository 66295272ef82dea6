# Every target installs what it needs first, then drives CMake.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
TEST_ENV := QT_QPA_PLATFORM=offscreen
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: deps build test test-plain test-asan tsan fuzz fuzz-build run demo render bench package clean

deps:
	@scripts/install-deps

build/build.ninja: | deps
	@cmake -S . -B build -G Ninja $(CMAKE_FLAGS) >/dev/null

build: deps build/build.ninja
	@cmake --build build -j $(JOBS)

test-plain: build
	@$(TEST_ENV) ctest --test-dir build --output-on-failure -j $(JOBS) --timeout 300

build-asan/build.ninja: | deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DK5830_SANITIZE=address,undefined $(CMAKE_FLAGS) >/dev/null

test-asan: deps build-asan/build.ninja
	@cmake --build build-asan -j $(JOBS)
	@$(TEST_ENV) $(SAN_ENV) ctest --test-dir build-asan --output-on-failure -j $(JOBS) --timeout 600

# The whole suite, the same suite under AddressSanitizer and UBSan, then the
# threaded tests under ThreadSanitizer.
test: test-plain test-asan tsan

build-tsan/build.ninja: | deps
	@cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DK5830_SANITIZE=thread $(CMAKE_FLAGS) >/dev/null

# The threaded tests under ThreadSanitizer; only what they need is built.
tsan: deps build-tsan/build.ninja
	@cmake --build build-tsan -j $(JOBS) --target k5830_threads_tests
	@$(TEST_ENV) TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) --timeout 900 -L threads

# The libFuzzer targets, built with clang (ASan+UBSan) in build-fuzz/, each run
# for FUZZ_SECONDS on a working copy of its seed corpus, FUZZ_JOBS at a time.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)
FUZZ_RUNS ?= -1
FUZZERS ?=

build-fuzz/build.ninja: | deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DK5830_FUZZ=ON -DK5830_SANITIZE=address,undefined $(CMAKE_FLAGS) >/dev/null

fuzz-build: deps build-fuzz/build.ninja
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers

fuzz: fuzz-build
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_RUNS=$(FUZZ_RUNS) \
	  scripts/run-fuzzers build-fuzz $(FUZZERS)

# What make run and make demo start: the program, its two libraries and the
# simulator; nothing else is built for them.
RUN_TARGETS := k5830-sfp kvd5830_32 visa k5830-sim

run: deps build/build.ninja
	@cmake --build build -j $(JOBS) --target $(RUN_TARGETS)
	@scripts/run-program

# make demo VXI11=1: the program reaches the simulator through VXI-11.
demo: deps build/build.ninja
	@cmake --build build -j $(JOBS) --target $(RUN_TARGETS)
	@VXI11=$(VXI11) scripts/demo

render: build
	@scripts/render-panels

bench: build
	@scripts/bench

# The Debian packages k5830-sfp and k5830-sim, in build-package/package/: the
# installation built apart without the tests, with Debian's build flags and
# all of its hardening (fortified calls, stack protector, relocations read-only
# and bound at start).
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

build-package/build.ninja: | deps
	@CFLAGS="$$($(BUILDFLAGS) CFLAGS) $$($(BUILDFLAGS) CPPFLAGS)" \
	  CXXFLAGS="$$($(BUILDFLAGS) CXXFLAGS) $$($(BUILDFLAGS) CPPFLAGS)" \
	  LDFLAGS="$$($(BUILDFLAGS) LDFLAGS)" \
	  cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DK5830_TESTS=OFF $(CMAKE_FLAGS) >/dev/null

package: deps build-package/build.ninja
	@cmake --build build-package -j $(JOBS)
	@cpack --config build-package/CPackConfig.cmake -B build-package/package

clean:
	rm -rf build build-asan build-tsan build-fuzz build-package
