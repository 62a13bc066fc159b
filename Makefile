# make run   builds the desktop program and starts it (under wine off Windows)
# make test  installs what is missing, builds both targets and runs every test
# make install [PREFIX=/usr/local] [DESTDIR=]  installs zxft, its manual page,
#            completions and help; make uninstall removes what it installed
# make dist  the Windows zip, the Linux tarball and the .deb in dist/
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
NATIVE := build
WIN    := build-win
ASAN   := build-asan
FUZZ   := build-fuzz
PREFIX ?= /usr/local
DESTDIR ?=
# Seconds each fuzz target runs: briefly in make test, as long as asked in make fuzz.
FUZZ_SECONDS ?= 600
TEST_FUZZ_SECONDS ?= 15

.PHONY: all deps native windows sanitize fuzz-build test test-native test-sanitize test-fuzz \
        run fuzz bench dist install uninstall clean

all: native windows

deps:
	@bash tools/install-deps.sh

native:
	cmake -S . -B $(NATIVE) -DZXFT_WIN_BUILD=$(abspath $(WIN))
	cmake --build $(NATIVE) -j$(JOBS)

windows:
	cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WIN) -j$(JOBS)

# The native tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B $(ASAN) -DZXFT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
	      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(ASAN) -j$(JOBS)

fuzz-build:
	cmake -S . -B $(FUZZ) -DZXFT_FUZZ=ON -DZXFT_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ) -j$(JOBS)

test: deps
	$(MAKE) windows
	$(MAKE) native
	ctest --test-dir $(NATIVE) --output-on-failure -j$(JOBS)
	$(MAKE) test-sanitize
	$(MAKE) test-fuzz

test-sanitize: sanitize
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j$(JOBS)

test-fuzz: fuzz-build
	bash tools/run-fuzz.sh $(FUZZ) $(TEST_FUZZ_SECONDS)

fuzz: fuzz-build
	bash tools/run-fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

bench: native windows
	@for b in tests/bench/*.sh; do echo "== $$b"; bash $$b $(abspath $(NATIVE)); done

dist: windows native
	DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" bash tools/make-dist.sh $(WIN) $(NATIVE) dist

install: native
	cmake -S . -B $(NATIVE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	DESTDIR="$(DESTDIR)" cmake --install $(NATIVE)

# The files of the last make install, as CMake's manifest lists them.
uninstall:
	@test -f $(NATIVE)/install_manifest.txt || { echo "no install manifest in $(NATIVE)"; exit 1; }
	sed 's|^|$(DESTDIR)|' $(NATIVE)/install_manifest.txt | tr '\n' '\0' | xargs -0 rm -fv --

run:
	@bash tools/install-deps.sh --run
	$(MAKE) windows
	if [ "$$(uname -s)" = Linux ] || [ "$$(uname -s)" = Darwin ]; then bash tools/run-wine.sh $(WIN); \
	else cd $(WIN) && ./zxft-gui.exe; fi

clean:
	rm -rf $(NATIVE) $(WIN) $(ASAN) $(FUZZ) build-deb dist
