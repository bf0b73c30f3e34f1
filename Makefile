# The commands a newcomer runs. Each one installs what it needs first; the CMake settings of each
# build are the presets in CMakePresets.json.
BUILD ?= build
JOBS ?= $(shell nproc)
# More CMake settings for every build, e.g. CMAKE_FLAGS=-DRQ_WERROR=ON.
CMAKE_FLAGS ?=

.PHONY: setup setup-test setup-fuzz build build-all run demo test bench fuzz sanitize lint format format-check clean

setup:
	./scripts/setup.sh run

setup-test:
	./scripts/setup.sh test

setup-fuzz:
	./scripts/setup.sh fuzz

# The program and the demo alone: no tests, benchmarks or fuzzers.
build: setup
	cmake --preset package -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The program with its tests and benchmarks.
build-all: setup-test
	cmake --preset dev -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Root's tools, through sudo unless root already.
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

# The application on the machine's own plug-in folders. The build tree's own polkit action goes in
# first (once, or after it changed), so that the password dialog says that plug-ins are removed.
run: build
	@for action in $(BUILD)/build-action/*.policy; do \
	  cmp -s "$$action" "/usr/share/polkit-1/actions/$${action##*/}" || \
	    $(SUDO) cmake --build $(BUILD) --target install-build-action; \
	done
	$(BUILD)/bin/remove-quorvane

# The application on a sandbox of sample plug-ins, removal included, without administrator rights.
demo: build
	$(BUILD)/bin/remove-quorvane-demo

test: build-all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build-all
	$(BUILD)/bin/scan_bench
	$(BUILD)/bin/removal_bench
	$(BUILD)/bin/window_bench
	$(BUILD)/bin/removal_script_bench
	$(BUILD)/bin/cli_bench

# The whole test suite with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
sanitize: setup-test
	cmake --preset sanitize -B $(BUILD)-sanitize $(CMAKE_FLAGS)
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

FUZZ_SECONDS ?= 60
fuzz: setup-fuzz
	cmake --preset fuzz -B $(BUILD)-fuzz
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_info_plist fuzz_bundle_entry fuzz_four_char_code fuzz_vst3_moduleinfo fuzz_lv2_turtle make_fuzz_corpus
	./fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# ShellCheck of every shell script.
lint: setup-test
	./scripts/shellcheck.sh

# Lays out the C++ sources as .clang-format says; format-check only reports where they differ.
format format-check: setup-test
	cmake --preset dev -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target $@

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz
