# SPDX-License-Identifier: MIT
# The two commands of the README:
#   make run   install what is missing, build, start the program on the sample pattern
#   make test  install what is missing, build, run every test (sanitizer builds included)
SHELL := /bin/bash
# As many compiles and tests at once as the machine has cores.
JOBS := -j$(shell nproc)
# The builds are the configurations of CMakePresets.json: plain (build/),
# tsan (build-tsan/), asan (build-asan/) and fuzz (build-fuzz/). The
# sanitizer builds are unity builds (a target's files compiled a few at a
# time, as one); the plain build stays one file at a time, so that a change
# recompiles only its file, and so that every test also runs built from its
# own file alone.
BUILD := build

# Debian packages the build and the tests need (locales: the sources a read-out
# test makes its ps_AF.UTF-8 locale from).
# libsndfile1-dev: ddspattern reads and writes WAV and the other sound files
# through libsndfile. python3: the check of the includes against the layers
# (scripts/check-layers.py). python3-pybind11, python3-dev: the Python module
# `import ddsgen` (python/), built for Debian's python3. lld: the linker of
# every build (cmake/Linker.cmake), a quarter of GNU ld's processor time for
# each of the test programs.
PACKAGES := cmake make g++ pkgconf qt6-base-dev libcli11-dev nlohmann-json3-dev googletest libgtest-dev clang libclang-rt-14-dev clang-format locales libsndfile1-dev python3 \
  python3-pybind11 python3-dev lld
# And those that `make package` and the package test need: dpkg-shlibdeps
# (dpkg-dev) and file for CPack's Depends, lintian to check the package.
PACKAGING_PACKAGES := dpkg-dev file lintian
# And the outside tools the tests check shared file formats with: sigrok-cli
# reads and writes VCD, iverilog writes VCD from a Verilog testbench;
# prometheus brings promtool, whose parser checks ddsstream's metrics file
# (its services are not started: policy-rc.d in a container, and a test
# machine without an init system starts none). python3-numpy, python3-pytest:
# the Python module's tests (numpy is what its patterns load into, at run
# time only; the package depends on it). desktop-file-utils: the check of
# the desktop entry.
TEST_PACKAGES := sigrok-cli iverilog prometheus python3-numpy python3-pytest python3-pyvisa python3-pyvisa-py lxi-tools desktop-file-utils

.PHONY: all deps deps-test configure build run test test-format format test-spdx spdx test-plain test-tsan test-asan test-fuzz fuzz clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${db:Status-Status}' $$p 2>/dev/null | grep -qx installed || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then sudo=; else sudo=sudo; fi; \
	  $$sudo apt-get update && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

configure: deps
	cmake --preset plain

build: configure
	cmake --build --preset plain $(JOBS)

# Only the program and its board library: a new user sees the window sooner.
run: configure
	cmake --build --preset plain $(JOBS) --target ddsgen
	cd examples && ../$(BUILD)/bin/ddsgen

test: test-format test-spdx test-plain test-tsan test-asan test-fuzz

# The C++ sources in the style of .clang-format: `make format` rewrites them,
# `make test` refuses a tree that is not formatted.
FORMAT_SOURCES = $$(git ls-files '*.c' '*.cpp' '*.h')
format: deps
	clang-format -i $(FORMAT_SOURCES)

test-format: deps
	clang-format --dry-run --Werror $(FORMAT_SOURCES)

# Every tracked source, script and build file starts with its licence's SPDX
# line: `make spdx` adds it where it is missing, `make test` refuses a file
# without it.
spdx:
	scripts/spdx.sh --add

test-spdx:
	scripts/spdx.sh --check

deps-test:
	@$(MAKE) --no-print-directory deps PACKAGES="$(TEST_PACKAGES)"

test-plain: build deps-packaging deps-test
	ctest --preset plain $(JOBS)

# The sanitizer builds leave the Python module and its tests out
# (python/CMakeLists.txt): python3 is not built with a sanitizer, so the
# module would need the runtime preloaded into the interpreter, and the
# libraries beneath it, threads included, are the ones the sanitizer tests
# already run.
# Threaded code (the tests labelled threaded: platform, pipeline, window,
# soak) under ThreadSanitizer; only their programs are built (the target
# threaded_tests), which keeps a third full build out of make test. The
# preset tsan says why Qt's threads need QT_SCALE_FACTOR=0.5 and
# tests/sanitizers/tsan.supp.
test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan $(JOBS)
	ctest --preset tsan $(JOBS)

# Everything under AddressSanitizer with UndefinedBehaviorSanitizer.
test-asan: deps deps-test
	cmake --preset asan
	cmake --build --preset asan $(JOBS)
	ctest --preset asan $(JOBS)

# The fuzz targets of every reader of outside input (libFuzzer, with
# AddressSanitizer and UndefinedBehaviorSanitizer), built with clang in a
# folder of their own, each run in turn for FUZZ_SECONDS. Each starts from
# its seeds, tests/fuzz/corpus/TARGET, which it runs first: an input a
# fuzzer found, put there, is a test from then on. New inputs collect in
# build-fuzz/corpus/TARGET. `make test` gives each 10 s (the whole step
# within 2 minutes), `make fuzz` 300 s, `make fuzz-long` as long as asked,
# FUZZ_LONG_SECONDS each (3600 by default).
FUZZ_TARGETS := pattern vcd csv raw sound compose wholenumber commandline scpi
FUZZ_SECONDS ?= 300
FUZZ_LONG_SECONDS ?= 3600
# The longest input each target is given: a pattern file's lines, a dump or
# a table of some thousand lines, a command line, a few SCPI messages.
FUZZ_MAX_LEN_pattern := 4096
FUZZ_MAX_LEN_vcd := 65536
FUZZ_MAX_LEN_csv := 65536
FUZZ_MAX_LEN_raw := 4096
FUZZ_MAX_LEN_sound := 65536
FUZZ_MAX_LEN_compose := 4096
FUZZ_MAX_LEN_wholenumber := 256
FUZZ_MAX_LEN_commandline := 4096
FUZZ_MAX_LEN_scpi := 4096
fuzz: deps
	@# A fuzz build configured from tests/fuzz alone, as it once was, is made anew.
	@if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/tests/fuzz$$' build-fuzz/CMakeCache.txt; then rm -rf build-fuzz; fi
	cmake --preset fuzz
	cmake --build --preset fuzz $(JOBS)
	set -e; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$target; \
	  case $$target in pattern) len=$(FUZZ_MAX_LEN_pattern);; vcd) len=$(FUZZ_MAX_LEN_vcd);; \
	    csv) len=$(FUZZ_MAX_LEN_csv);; raw) len=$(FUZZ_MAX_LEN_raw);; sound) len=$(FUZZ_MAX_LEN_sound);; \
	    compose) len=$(FUZZ_MAX_LEN_compose);; wholenumber) len=$(FUZZ_MAX_LEN_wholenumber);; \
	    scpi) len=$(FUZZ_MAX_LEN_scpi);; \
	    *) len=$(FUZZ_MAX_LEN_commandline);; esac; \
	  dict=; [ -f tests/fuzz/$$target.dict ] && dict=-dict=../tests/fuzz/$$target.dict; \
	  echo "Fuzzing $$target for $(FUZZ_SECONDS) s"; \
	  (cd build-fuzz && UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ./bin/$${target}_fuzzer \
	    -max_total_time=$(FUZZ_SECONDS) -max_len=$$len -rss_limit_mb=2048 -malloc_limit_mb=512 \
	    $$dict -print_final_stats=1 corpus/$$target ../tests/fuzz/corpus/$$target); \
	done

test-fuzz:
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10

.PHONY: fuzz-long
fuzz-long:
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_LONG_SECONDS)

clean:
	rm -rf $(BUILD) build-tsan build-asan build-fuzz

# Installing, removing and packaging (see docs/install.md):
#   make install [PREFIX=/usr/local]   build, then install under PREFIX (DESTDIR honoured)
#   make uninstall                     remove what the last install listed in $(BUILD)/install_manifest.txt
#   make screenshot                    render docs/window.png, docs/statistics.png, docs/pattern-view.png, docs/pattern-compose.png, docs/preview.png, docs/compose-preview.png and docs/protocols-preview.png for the documents
#   make package                       build the Debian packages $(BUILD)/ddsgen_<version>_<arch>.deb and
#                                      python3-ddsgen_<version>_<arch>.deb (the Python module), check them with lintian
PREFIX ?= /usr/local
.PHONY: install uninstall screenshot package deps-packaging

deps-packaging:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGING_PACKAGES)"

# The package holds what `make install` installs, under /usr (see
# cmake/Package.cmake); lintian must find nothing to warn about.
package: build deps-packaging
	rm -f $(BUILD)/ddsgen_*.deb $(BUILD)/python3-ddsgen_*.deb
	cd $(BUILD) && cpack
	lintian --fail-on error,warning $(BUILD)/ddsgen_*.deb $(BUILD)/python3-ddsgen_*.deb

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes the files, then the folders of the program's own (".../ddsgen"
# and below) that are left empty.
uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "No $(BUILD)/install_manifest.txt: nothing installed from $(BUILD)."; exit 1; }
	@while IFS= read -r file || [ -n "$$file" ]; do \
	  [ -n "$$file" ] || continue; \
	  rm -fv -- "$$file"; \
	  dir=$$(dirname -- "$$file"); \
	  while [[ "$$dir" == */ddsgen || "$$dir" == */ddsgen/* ]] && rmdir -- "$$dir" 2>/dev/null; do \
	    dir=$$(dirname -- "$$dir"); \
	  done; \
	done < $(BUILD)/install_manifest.txt

# The window and the "Run statistics" window during a run on the simulated
# board, under a virtual X display, the Pattern window with a composed port
# (its view and read-out, and the whole window with its signal table), the
# sample pattern's preview, and the timing diagram of a composed port.
screenshot: build
	@$(MAKE) --no-print-directory deps PACKAGES="xvfb xauth"
	mkdir -p docs
	cd examples && xvfb-run -a -s "-screen 0 1280x1024x24" ../$(BUILD)/bin/ddsgen-screenshot ../docs/window.png ../docs/statistics.png
	xvfb-run -a -s "-screen 0 1280x1024x24" $(BUILD)/bin/ddsgen-screenshot --pattern docs/pattern-view.png docs/pattern-compose.png
	$(BUILD)/bin/ddspattern preview examples/DDS.txt -o docs/preview.png
	mkdir -p $(BUILD)/composed-port
	$(BUILD)/bin/ddspattern compose --clock 0 --counter 1-4:2 --prbs 5:7 --gray 8-10:8 \
	  --seq 12:0011101 --const 14-15:2 > $(BUILD)/composed-port/DDS.txt
	cd $(BUILD)/composed-port && $(abspath $(BUILD))/bin/ddspattern preview DDS.txt \
	  -o $(CURDIR)/docs/compose-preview.png --count 96 --clock 1000
	$(BUILD)/bin/ddspattern compose --rate 1000 --uart 0:baud=100000,text=Hi \
	  --spi 1,2,3:hz=200000,hex=A55A --i2c 4,5:hz=100000,addr=0x50,write=A5 \
	  --pwm 6:hz=20000,duty=25% > $(BUILD)/composed-port/port.txt
	cd $(BUILD)/composed-port && $(abspath $(BUILD))/bin/ddspattern preview port.txt \
	  -o $(CURDIR)/docs/protocols-preview.png --lanes --clock 1000 --size 1024x480

# The long soak (see docs/reliability.md); `make test` never runs it.
#   make soak        SOAK_CYCLES Start/Stop cycles (1000), then one run of SOAK_SECONDS (3600)
#   make soak-asan   a shorter one (200 cycles, 300 s) under AddressSanitizer
.PHONY: soak soak-asan
soak: SOAK_CYCLES ?= 1000
soak: SOAK_SECONDS ?= 3600
soak: configure
	cmake --build --preset plain $(JOBS) --target LongSoak
	QT_QPA_PLATFORM=offscreen SOAK_CYCLES=$(SOAK_CYCLES) SOAK_SECONDS=$(SOAK_SECONDS) $(BUILD)/bin/LongSoak

soak-asan: SOAK_CYCLES ?= 200
soak-asan: SOAK_SECONDS ?= 300
soak-asan: deps
	cmake --preset asan
	cmake --build --preset asan $(JOBS) --target LongSoak
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
	  SOAK_CYCLES=$(SOAK_CYCLES) SOAK_SECONDS=$(SOAK_SECONDS) build-asan/bin/LongSoak

# The benchmark (see docs/performance.md): builds $(BUILD)/ and prints
# the table of figures; `make test` never runs it.
.PHONY: bench
bench: build
	$(BUILD)/bin/ddsgen_bench

# Figure 7 with the window on a virtual X server (Xvfb) instead of
# offscreen; the server's own CPU is counted beside the program's.
.PHONY: bench-x
bench-x: build
	@$(MAKE) --no-print-directory deps PACKAGES="xvfb"
	scripts/bench-on-xvfb.sh $(BUILD)/bin/ddsgen_bench --figure 7
