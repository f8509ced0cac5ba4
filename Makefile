# ORVA's two commands. Both install missing Debian packages first (tools/install-deps).
#   make run   build and start ORVA with its window, in build/home, against the local traffic
#              service and the emulated simulator (closing the window ends it)
#   make test  build normal and sanitizer configurations and run every test of both, then
#              run every fuzz target for 10 s (a clang build of its own)
#   make fuzz  the fuzz targets alone, 300 s each
JOBS ?= $(shell nproc)
CTEST_FLAGS ?= --output-on-failure --timeout 300 -j $(JOBS)
# Window tests need a display: use xvfb-run when none is there.
XVFB := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x1024x24")

.PHONY: deps build run test test-normal test-asan test-fuzz fuzz-targets fuzz clean

deps:
	@bash tools/install-deps

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	@bash tools/default_run/run $(CURDIR)/build

test: deps test-normal test-asan test-fuzz

test-normal:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVA_WERROR=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && $(XVFB) ctest $(CTEST_FLAGS)

test-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORVA_WERROR=ON -DORVA_SANITIZE=ON -DORVA_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && $(XVFB) ctest $(CTEST_FLAGS)

# libFuzzer needs clang; the libraries get ASan and UBSan there too, but not -Werror, whose
# warnings differ between the compilers.
fuzz-targets:
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DORVA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

test-fuzz: fuzz-targets
	bash tools/run-fuzz build-fuzz 10

fuzz: deps fuzz-targets
	bash tools/run-fuzz build-fuzz 300

clean:
	rm -rf build build-test build-asan build-fuzz
