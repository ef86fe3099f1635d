# make play | make test | make build   (see README.md)
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup build debug play test bench clean

setup:
	@sh scripts/setup.sh

build: setup
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

debug: setup
	cmake -S . -B build-debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMS_SANITIZE=ON -DMS_WERROR=ON $(CMAKE_FLAGS)
	cmake --build build-debug -j $(JOBS)

play: build
	./build/motostunt

test: debug
	ctest --test-dir build-debug --output-on-failure -j $(JOBS)
	# The native ad's hand-over across threads, under ThreadSanitizer: one test, its build alone.
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMS_TSAN=ON $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS) --target ads_native_tests
	ctest --test-dir build-tsan -R ANativeAdArrivingOnAWorker --output-on-failure --no-tests=error

bench: build
	cmake --build build -j $(JOBS) --target benchmarks

clean:
	rm -rf build build-debug build-tsan
