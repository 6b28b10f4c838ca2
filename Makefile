# A thin wrapper over the CMake presets (cmake --preset dev, cmake --build --preset dev, ...).
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build asm calc test test-asan install clean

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

build/asan/build.ninja:
	cmake --preset asan

test-asan: build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

install: build
	cmake --install build/dev --prefix $(PREFIX)

clean:
	rm -rf build
