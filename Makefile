# make test   installs what is missing, builds both configurations and runs every test
# make dist   builds the release from the committed tree into dist/: zip, installer, SHA256SUMS
# make run    opens the editor (make run FILE=path opens a file)
# make bench  prints the benchmark figures
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: all test run bench setup build native mingw dist clean

all: build

setup:
	@scripts/setup.sh

native: setup
	@cmake --preset native >/dev/null
	@set -o pipefail; cmake --build --preset native -j $(JOBS) | { grep -v '^\[' || true; }
	@test -x build/native/tests/inkwarden_core_tests

mingw: setup
	@cmake --preset mingw >/dev/null
	@set -o pipefail; cmake --build --preset mingw -j $(JOBS) | { grep -v '^\[' || true; }
	@test -f build/mingw/tests/inkwarden_core_tests.exe

build: native mingw

dist: setup
	@scripts/dist.sh

test: build dist
	@scripts/run-tests.sh

run: mingw
	@scripts/run.sh $(FILE)

bench: setup
	@bench/run.sh

clean:
	rm -rf build/native build/native-release build/mingw build/test-results
