# make play | make test | make build   (see README.md)
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: setup setup-fuzz setup-bench setup-peers setup-newcomer configure configure-debug build game debug play test bench fuzz kill-drill soak install package newcomer clean

setup:
	@sh scripts/setup.sh

setup-fuzz setup-bench setup-peers setup-newcomer:
	@sh scripts/setup.sh $(@:setup-%=%)

# A build directory made for a checkout that has since moved points at the old
# place; it is made anew rather than left broken.
fresh = @if [ -f $(1)/CMakeCache.txt ] && ! grep -qxF 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)' $(1)/CMakeCache.txt; then \
	  echo "make: $(1)/ was made for another place of this checkout; making it anew"; rm -rf $(1); fi

configure: setup
	$(call fresh,build)
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

configure-debug: setup
	$(call fresh,build-debug)
	cmake -S . -B build-debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMS_SANITIZE=ON -DMS_WERROR=ON $(CMAKE_FLAGS)

# Everything: the game, its tests and benchmarks.
build: configure
	cmake --build build -j $(JOBS)

# The game alone.
game: configure
	cmake --build build -j $(JOBS) --target motostunt

debug: configure-debug
	cmake --build build-debug -j $(JOBS)

play: game
	./build/motostunt

test: debug
	ctest --test-dir build-debug --output-on-failure -j $(JOBS)
	# The native ad's hand-over across threads, under ThreadSanitizer: one test, its build alone.
	$(call fresh,build-tsan)
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMS_TSAN=ON $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS) --target ads_native_tests
	ctest --test-dir build-tsan -R ANativeAdArrivingOnAWorker --output-on-failure --no-tests=error

bench: configure
	cmake --build build -j $(JOBS) --target benchmarks

# The scene loader under libFuzzer for FUZZ_SECONDS, from the seed corpus and the
# game's scenes; what it learns is kept in build-fuzz/corpus, a crash as build-fuzz/crash-*.
FUZZ_SECONDS ?= 600
fuzz: setup-fuzz
	$(call fresh,build-fuzz)
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DMS_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target scene_files_fuzz
	mkdir -p build-fuzz/corpus
	build-fuzz/platform/scene_files/scene_files_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -artifact_prefix=build-fuzz/ build-fuzz/corpus platform/scene_files/fuzz/corpus content/scenes content/templates

# Kills a process saving progress at random moments, KILL_TRIALS times, and checks nothing was lost.
KILL_TRIALS ?= 1000
kill-drill: debug
	sh scripts/kill_drill.sh build-debug/platform/prefs/prefs_drill $(KILL_TRIALS)

# Rides SOAK_RIDES levels in one process (Release) and reports its memory over time.
SOAK_RIDES ?= 3000
soak: configure
	cmake --build build -j $(JOBS) --target soak
	sh scripts/soak.sh build/tests/soak $(SOAK_RIDES)

# The game, its content, a desktop entry and an icon under PREFIX (DESTDIR is honoured).
install: game
	cmake --install build --prefix $(PREFIX)

# A Debian package of the game in build/.
package: game
	cd build && cpack -G DEB

# A fresh Debian 12 root with the README's commands run in it (as root; slow).
newcomer: setup-newcomer
	sh scripts/newcomer.sh

clean:
	rm -rf build build-debug build-tsan build-fuzz
