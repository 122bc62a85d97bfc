# Thin wrapper over the CMake presets. `make run` and `make test` are the two set-up commands.
.PHONY: run test deps build-release build-ci bench format screenshots

JOBS ?= $(shell nproc)

deps:
	bash tools/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-ci: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)

run: build-release
	bash tools/run-program.sh build/release

test: build-ci
	bash tools/test-session.sh ctest --preset ci -j $(JOBS)

screenshots: build-ci
	bash tools/screenshots.sh build/ci

bench: build-release
	bash tools/run-benchmarks.sh build/release

format:
	git ls-files '*.cc' '*.h' '*.c' | xargs clang-format -i
