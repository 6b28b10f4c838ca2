# A thin wrapper over the CMake presets (cmake --preset dev, cmake --build --preset dev, ...).
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build asm calc test test-asan install uninstall package clean golden

all: build

build/dev/build.ninja:
	cmake --preset dev

build: build/dev/build.ninja
	cmake --build --preset dev -j $(JOBS)

asm: build
	./build/dev/src/asm/sxasm

calc: build
	./build/dev/src/calc/sxcalc

test: build
	ctest --preset dev -j $(JOBS)

# Rewrites the reference screens and tones of tests/golden after a deliberate change.
golden: build/dev/build.ninja
	cmake --build --preset dev -j $(JOBS) --target golden

build/asan/build.ninja:
	cmake --preset asan

test-asan: build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# DESTDIR is honoured; every install adds the files it put in place (CMake's
# install_manifest.txt, with the DESTDIR) to build/installed-files.txt, and uninstall
# removes exactly those files.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build/dev --prefix "$(PREFIX)"
	cmake -DRECORD=build/dev/install_manifest.txt -DDESTDIR="$(DESTDIR)" \
	    -DLIST=build/installed-files.txt -P cmake/uninstall.cmake

uninstall:
	cmake -DLIST=build/installed-files.txt -P cmake/uninstall.cmake

# The Debian package, built apart in build/package with Debian's compiler flags (all its
# hardening) and without the tests; the .deb lands in build/.
package: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
package:
	umask 022 && cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=None \
	    -DSX_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	    -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	umask 022 && cmake --build build/package -j $(JOBS)
	umask 022 && cd build/package && cpack -G DEB
	cp build/package/*.deb build/

clean:
	rm -rf build

# Long robustness runs (not part of make test). STRESS_COUNT streams per program under
# ASan + UBSan; FUZZ_SECONDS of libFuzzer per program.
STRESS_COUNT ?= 100000
FUZZ_SECONDS ?= 600

.PHONY: stress fuzz
stress: build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS) --target stress_runner
	ASAN_OPTIONS=detect_leaks=1 ./build/asan/tests/stress_runner --count $(STRESS_COUNT) --workers $(JOBS)

build/fuzz/build.ninja:
	cmake --preset fuzz

fuzz: build/fuzz/build.ninja
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_asm fuzz_calc
	mkdir -p build/fuzz/corpus/asm build/fuzz/corpus/calc
	./build/fuzz/fuzz/fuzz_asm -max_total_time=$(FUZZ_SECONDS) -max_len=512 -timeout=30 \
	    -artifact_prefix=build/fuzz/asm- build/fuzz/corpus/asm
	./build/fuzz/fuzz/fuzz_calc -max_total_time=$(FUZZ_SECONDS) -max_len=512 -timeout=30 \
	    -artifact_prefix=build/fuzz/calc- build/fuzz/corpus/calc

# The measured-performance benchmark: one table on stdout, also build/bench/results.json and
# results.md. BENCH_ARGS=--short is the quick run (CI); timings never fail it.
BENCH_ARGS ?=

.PHONY: bench
bench: build
	./build/dev/bench/sx_bench --json build/bench/results.json --markdown build/bench/results.md $(BENCH_ARGS)
