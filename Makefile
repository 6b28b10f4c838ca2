# The short commands. Each one first runs `make deps` for the package groups it needs, then
# the CMake presets (cmake --preset dev, cmake --build --preset dev, ctest --preset dev, ...).
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# The one step that installs: make deps installs the Debian packages of the groups in DEPS
# that are missing (tools/install-packages, the list in tools/debian-packages; through sudo
# when not root), and does nothing when none is. `make deps DEPS="web web-test"` for the web
# edition's. Every command below calls it for its own groups before it builds.
DEPS ?= build test
need = @$(MAKE) --no-print-directory -s deps DEPS="$(1)"

.PHONY: deps
deps:
	tools/install-packages $(DEPS)

# Configures a preset's build directory the first time; REconfigure runs it again, so that
# packages installed since the last run (GoogleTest, libvterm) are found.
configure = test -f build/$(1)/build.ninja || cmake --preset $(1)
reconfigure = cmake --preset $(1) $(if $(wildcard build/$(1)/build.ninja),>/dev/null)

.PHONY: all build asm calc test test-release test-clang test-asan install install-build uninstall package \
        check-package clean golden \
        format check-format

all: build

build:
	$(call need,build test)
	$(call reconfigure,dev)
	cmake --build --preset dev -j $(JOBS)

asm:
	$(call need,build)
	$(call configure,dev)
	cmake --build --preset dev -j $(JOBS) --target sxasm
	./build/dev/src/asm/sxasm

calc:
	$(call need,build)
	$(call configure,dev)
	cmake --build --preset dev -j $(JOBS) --target sxcalc
	./build/dev/src/calc/sxcalc

test: build
	ctest --preset dev -j $(JOBS)

# The whole suite in a Release (-O3) build, warnings as errors: what users and packagers build.
test-release:
	$(call need,build test)
	$(call reconfigure,release)
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

# Rewrites the reference screens and tones of tests/golden after a deliberate change.
golden:
	$(call need,build test)
	$(call reconfigure,dev)
	cmake --build --preset dev -j $(JOBS) --target golden

# The whole suite built with clang 16.
test-clang:
	$(call need,build test ci)
	$(call reconfigure,clang)
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

test-asan:
	$(call need,build test)
	$(call reconfigure,asan)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# An optimised, stripped install (the release preset) under PREFIX; DESTDIR is honoured. Under
# sudo the build runs as the user who called sudo, so build/ holds no file of root's; only the
# install itself runs as root. Every install adds what it created (the files, and the
# directories that were not there before) to build/installed-files.txt, and uninstall removes
# exactly those files, then those directories that are left empty.
as_user = $(if $(and $(SUDO_USER),$(filter 0,$(shell id -u))),sudo -u "$(SUDO_USER)" --)
give_back = if [ "$$(id -u)" -eq 0 ]; then chown --reference=build $(1); fi

install:
	$(call need,build)
	$(as_user) $(MAKE) --no-print-directory install-build JOBS=$(JOBS)
	cmake -DBUILD_DIR=build/release -DPREFIX="$(PREFIX)" -DDESTDIR="$(DESTDIR)" \
	    -DLIST=build/installed-files.txt -P cmake/install.cmake
	$(call give_back,build/release/install_manifest.txt build/installed-files.txt)

# What install takes from the build, built as the user who runs it.
install-build:
	mkdir -p build
	$(call configure,release)
	cmake --build --preset release -j $(JOBS) --target sx_installed

uninstall:
	cmake -DLIST=build/installed-files.txt -P cmake/uninstall.cmake

# The Debian package, built from debian/ by dpkg-buildpackage in a copy of the tree in
# build/package (tools/build-package), with Debian's compiler flags and reproducibly: the
# .deb lands in build/package and build/.
package:
	$(call need,build package)
	tools/build-package build/package $(JOBS)
	cp build/package/sicxe-tools_*.deb build/

# The package checked as Debian checks it (lintian finds no error and no warning in the .deb
# and the .changes, the desktop entries are valid), holding what it should, and built a second
# time elsewhere: the two are byte for byte the same.
check-package: package
	$(call need,package-check)
	tools/check-package build/package build/package-again $(JOBS)

clean:
	rm -rf build

# Formatting with the committed .clang-format: format rewrites, check-format only reports.
FORMAT_FILES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.hpp')

format:
	$(call need,format)
	@echo "clang-format-16 -i (src tests bench fuzz)"
	@clang-format-16 -i $(FORMAT_FILES)

check-format:
	$(call need,format)
	@echo "clang-format-16 --dry-run --Werror (src tests bench fuzz)"
	@clang-format-16 --dry-run --Werror $(FORMAT_FILES)

# Static checks. check-shell: shellcheck over every shell script (those whose first line runs
# sh or bash). check-tidy: clang-tidy-16 with the committed .clang-tidy over the C++ files of
# the dev build (its compile_commands.json), src, tests and bench; any finding fails it.
SHELL_SCRIPTS = $(shell grep -rlE '^\#!(/usr/bin/env |/bin/)(ba)?sh' .ci tools tests --exclude-dir=node_modules)
TIDY_FILES = $(CURDIR)/(src|tests|bench)/.*\.cpp$$

.PHONY: check-shell check-tidy
check-shell:
	$(call need,check)
	shellcheck $(SHELL_SCRIPTS)

check-tidy: build
	$(call need,check)
	run-clang-tidy-16 -p build/dev -j $(JOBS) -quiet '$(TIDY_FILES)' \
	    > build/dev/clang-tidy.log 2>&1 || { grep -A3 'warning:\|error:' build/dev/clang-tidy.log; exit 1; }
	@echo "clang-tidy-16: no finding (build/dev/clang-tidy.log)"

# Long robustness runs (not part of make test). STRESS_COUNT streams per program under
# ASan + UBSan; FUZZ_SECONDS of libFuzzer per program.
STRESS_COUNT ?= 100000
FUZZ_SECONDS ?= 600

.PHONY: stress fuzz
stress:
	$(call need,build test)
	$(call reconfigure,asan)
	cmake --build --preset asan -j $(JOBS) --target stress_runner
	ASAN_OPTIONS=detect_leaks=1 ./build/asan/tests/stress_runner --count $(STRESS_COUNT) --workers $(JOBS)

# The programs, by their folders under src: the "program" lines of src/layers.txt.
PROGRAMS := $(shell awk '$$1 == "program" { print $$2 }' src/layers.txt)

fuzz:
	$(call need,build fuzz)
	$(call configure,fuzz)
	cmake --build --preset fuzz -j $(JOBS) --target $(addprefix fuzz_,$(PROGRAMS))
	set -e; for p in $(PROGRAMS); do \
	    mkdir -p build/fuzz/corpus/$$p; \
	    ./build/fuzz/fuzz/fuzz_$$p -max_total_time=$(FUZZ_SECONDS) -max_len=512 -timeout=30 \
	        -artifact_prefix=build/fuzz/$$p- build/fuzz/corpus/$$p; \
	done

# The measured-performance benchmark: one table on stdout, also build/bench/results.json and
# results.md. BENCH_ARGS=--short is the quick run (CI), --all adds the frame-cost model and
# tty-clock beside the programs; timings never fail it. bench-doc writes both benchmarks'
# tables into docs/performance.md.
BENCH_ARGS ?=

.PHONY: bench bench-doc
bench:
	$(call need,build test)
	$(call reconfigure,dev)
	cmake --build --preset dev -j $(JOBS) --target sx_bench
	./build/dev/bench/sx_bench --json build/bench/results.json --markdown build/bench/results.md $(BENCH_ARGS)

bench-doc: bench bench-web
	tools/update-performance-doc docs/performance.md bench=build/bench/results.md web=build/bench/web.md

# The web edition: both programs for WebAssembly and the static folder build/web/site
# (package groups web and web-test). web-serve serves the folder on
# localhost; test-web runs the browser tests in headless Chromium (npm packages from
# tests/web/package-lock.json); bench-web measures the page.
WEB_PORT ?= 8437
WEB_BENCH_ARGS ?=

.PHONY: web web-serve test-web bench-web lint-web
web:
	$(call need,web)
	$(call configure,web)
	cmake --build --preset web -j $(JOBS)

web-serve: web
	python3 web/serve.py build/web/site --port $(WEB_PORT)

tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	$(call need,web-test)
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund

# The page's modules, the service worker and the browser tests through ESLint, the version
# pinned in tests/web/package-lock.json (its rules in tests/web/eslint.config.js).
lint-web: tests/web/node_modules/.package-lock.json
	cd tests/web && npm run --silent lint

test-web: web build tests/web/node_modules/.package-lock.json
	cd tests/web && node --test --test-concurrency=1

bench-web: web build tests/web/node_modules/.package-lock.json
	mkdir -p build/bench
	cd tests/web && node bench.mjs --json ../../build/bench/web.json --markdown ../../build/bench/web.md $(WEB_BENCH_ARGS)
