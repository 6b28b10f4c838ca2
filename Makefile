# A thin wrapper over the CMake presets (cmake --preset dev, cmake --build --preset dev, ...).
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build asm calc test test-asan install clean golden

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

install: build
	cmake --install build/dev --prefix $(PREFIX)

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
