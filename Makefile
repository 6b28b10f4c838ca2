# The short commands. Each one first installs the Debian packages it needs and is missing
# (tools/install-packages, list in tools/debian-packages), then runs the CMake presets
# (cmake --preset dev, cmake --build --preset dev, ctest --preset dev, ...).
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := tools/install-packages

# Configures a preset's build directory the first time; REconfigure runs it again, so that
# packages installed since the last run (GoogleTest, libvterm) are found.
configure = test -f build/$(1)/build.ninja || cmake --preset $(1)
reconfigure = cmake --preset $(1) $(if $(wildcard build/$(1)/build.ninja),>/dev/null)

.PHONY: all build asm calc test test-release test-clang test-asan install uninstall package check-package clean golden \
        format check-format

all: build

build:
	$(PACKAGES) build test
	$(call reconfigure,dev)
	cmake --build --preset dev -j $(JOBS)

asm:
	$(PACKAGES) build
	$(call configure,dev)
	cmake --build --preset dev -j $(JOBS) --target sxasm
	./build/dev/src/asm/sxasm

calc:
	$(PACKAGES) build
	$(call configure,dev)
	cmake --build --preset dev -j $(JOBS) --target sxcalc
	./build/dev/src/calc/sxcalc

test: build
	ctest --preset dev -j $(JOBS)

# The whole suite in a Release (-O3) build, warnings as errors: what users and packagers build.
test-release:
	$(PACKAGES) build test
	$(call reconfigure,release)
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

# Rewrites the reference screens and tones of tests/golden after a deliberate change.
golden:
	$(PACKAGES) build test
	$(call reconfigure,dev)
	cmake --build --preset dev -j $(JOBS) --target golden

# The whole suite built with clang 16.
test-clang:
	$(PACKAGES) build test ci
	$(call reconfigure,clang)
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

test-asan:
	$(PACKAGES) build test
	$(call reconfigure,asan)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# DESTDIR is honoured; every install adds the files it put in place (CMake's
# install_manifest.txt, with the DESTDIR) to build/installed-files.txt, and uninstall
# removes exactly those files. Only the build group is needed: without the test packages
# the build holds just what is installed.
install:
	$(PACKAGES) build
	$(call configure,dev)
	cmake --build --preset dev -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install build/dev --prefix "$(PREFIX)"
	cmake -DRECORD=build/dev/install_manifest.txt -DDESTDIR="$(DESTDIR)" \
	    -DLIST=build/installed-files.txt -P cmake/uninstall.cmake

uninstall:
	cmake -DLIST=build/installed-files.txt -P cmake/uninstall.cmake

# The Debian package, built apart in build/package with Debian's compiler flags (all its
# hardening) and without the tests; the .deb lands in build/.
package: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
package:
	$(PACKAGES) build package
	umask 022 && cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=None \
	    -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	    -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	umask 022 && cmake --build build/package -j $(JOBS)
	umask 022 && cd build/package && cpack -G DEB
	cp build/package/*.deb build/

# The package checked as Debian checks it: lintian finds no error and no warning in it, and
# the desktop entries are valid.
check-package: package
	$(PACKAGES) package-check
	lintian --fail-on error,warning build/package/*.deb
	desktop-file-validate packaging/*.desktop

clean:
	rm -rf build

# Formatting with the committed .clang-format: format rewrites, check-format only reports.
FORMAT_FILES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.hpp')

format:
	$(PACKAGES) format
	@echo "clang-format-16 -i (src tests bench fuzz)"
	@clang-format-16 -i $(FORMAT_FILES)

check-format:
	$(PACKAGES) format
	@echo "clang-format-16 --dry-run --Werror (src tests bench fuzz)"
	@clang-format-16 --dry-run --Werror $(FORMAT_FILES)

# Long robustness runs (not part of make test). STRESS_COUNT streams per program under
# ASan + UBSan; FUZZ_SECONDS of libFuzzer per program.
STRESS_COUNT ?= 100000
FUZZ_SECONDS ?= 600

.PHONY: stress fuzz
stress:
	$(PACKAGES) build test
	$(call reconfigure,asan)
	cmake --build --preset asan -j $(JOBS) --target stress_runner
	ASAN_OPTIONS=detect_leaks=1 ./build/asan/tests/stress_runner --count $(STRESS_COUNT) --workers $(JOBS)

fuzz:
	$(PACKAGES) build fuzz
	$(call configure,fuzz)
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
bench:
	$(PACKAGES) build test
	$(call reconfigure,dev)
	cmake --build --preset dev -j $(JOBS) --target sx_bench
	./build/dev/bench/sx_bench --json build/bench/results.json --markdown build/bench/results.md $(BENCH_ARGS)

# The web edition: both programs for WebAssembly and the static folder build/web/site
# (package groups web and web-test). web-serve serves the folder on
# localhost; test-web runs the browser tests in headless Chromium (npm packages from
# tests/web/package-lock.json); bench-web measures the page (the full run writes its table
# into docs/performance.md).
WEB_PORT ?= 8437
WEB_BENCH_ARGS ?=

.PHONY: web web-serve test-web bench-web
web:
	$(PACKAGES) web
	$(call configure,web)
	cmake --build --preset web -j $(JOBS)

web-serve: web
	python3 web/serve.py build/web/site --port $(WEB_PORT)

tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	$(PACKAGES) web-test
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund

test-web: web build tests/web/node_modules/.package-lock.json
	cd tests/web && node --test --test-concurrency=1

bench-web: web build tests/web/node_modules/.package-lock.json
	mkdir -p build/bench
	cd tests/web && node bench.mjs --json ../../build/bench/web.json --markdown ../../build/bench/web.md \
	    $(if $(findstring --short,$(WEB_BENCH_ARGS)),,--doc ../../docs/performance.md) $(WEB_BENCH_ARGS)
