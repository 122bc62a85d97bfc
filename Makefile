# Thin wrapper over the CMake presets. `make run` and `make test` are the two set-up commands.
.PHONY: run test deps build-release build-ci bench format screenshots fuzz fuzz-deps install-desktop

JOBS ?= $(shell nproc)
# How long `make fuzz` runs each fuzz target.
FUZZ_SECONDS ?= 60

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

# The desktop entry of the release bundle, as the handler of "brimlode:" links.
install-desktop: build-release
	bash tools/install-desktop.sh build/release

test: build-ci
	bash tools/test-session.sh ctest --preset ci -j $(JOBS)

screenshots: build-ci
	bash tools/screenshots.sh build/ci

bench: build-release
	bash tools/run-benchmarks.sh build/release

format:
	git ls-files '*.cc' '*.h' '*.c' | xargs clang-format -i

fuzz-deps: deps
	bash tools/install-deps.sh tools/fuzz-packages.txt

# The readers of vault files, payloads and the registry under libFuzzer, ASan and UBSan.
fuzz: fuzz-deps
	cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target make_seed_corpus fuzz_vault_file fuzz_vault_data fuzz_vault_registry
	bash tools/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)
