# make run   builds the desktop program and starts it (under wine off Windows)
# make test  installs what is missing, builds both targets and runs every test
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
NATIVE := build
WIN    := build-win

.PHONY: all deps native windows test run fuzz bench dist clean

all: native windows

deps:
	@bash tools/install-deps.sh

native:
	cmake -S . -B $(NATIVE) -DZXFT_WIN_BUILD=$(abspath $(WIN))
	cmake --build $(NATIVE) -j$(JOBS)

windows:
	cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WIN) -j$(JOBS)

test: deps
	$(MAKE) windows
	$(MAKE) native
	ctest --test-dir $(NATIVE) --output-on-failure -j$(JOBS)

run:
	@bash tools/install-deps.sh --run
	$(MAKE) windows
	cd $(WIN) && if [ "$$(uname -s)" = Linux ] || [ "$$(uname -s)" = Darwin ]; then wine zxft-gui.exe; else ./zxft-gui.exe; fi

clean:
	rm -rf $(NATIVE) $(WIN)
