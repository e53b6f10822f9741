# Thin wrapper around CMake; every target installs what is missing first.
BUILD_DIR ?= build
CMAKE_BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Extra CMake cache settings, e.g. CMAKE_ARGS=-DQUENDREL_WERROR=ON as CI uses.
CMAKE_ARGS ?=
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
SANITIZE_DIR ?= build-asan
WINDOWS_DIR ?= build-windows
WEB_DIR ?= build-web
# The builds below take what they compiled before from ccache, also in another clone (as CI's
# next run is): paths are hashed relative to the clone. The release builds do not use it.
LAUNCHER_ARGS = -DCMAKE_C_COMPILER_LAUNCHER=$$(command -v ccache) \
    -DCMAKE_CXX_COMPILER_LAUNCHER=$$(command -v ccache)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test check bench package clean fuzz test-sanitize lint \
        windows test-windows release test-release test-locales web

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE) \
	    -DQUENDREL_WEB_DIR=$(abspath $(WEB_DIR)) $(LAUNCHER_ARGS) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	@if [ -x $(BUILD_DIR)/window/quendrel ]; then $(BUILD_DIR)/window/quendrel; \
	else echo "The window is not built yet: there is nothing to run."; fi

test: build web
	ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS)

# The whole suite again under each locale a user may have: none set, C, C.UTF-8 and German.
TEST_LOCALES ?= unset C C.UTF-8 de_DE.UTF-8
test-locales: build
	@for locale in $(TEST_LOCALES); do \
	    echo "== LANG $$locale"; \
	    scripts/with-locale --skip-unavailable $$locale \
	        ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS) || exit 1; \
	done

# The fast loop: only the tests labelled unit, which need no X server, session or package tools.
check: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS) -L unit

# bench_startup once more under a window manager, as users start the window.
bench: build web
	@status=0; for b in $(BUILD_DIR)/bench/bench_*; do \
	    [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; tests/support/in_session.sh x -- "$$b" || status=1; \
	done; \
	b=$(BUILD_DIR)/bench/bench_startup; if [ -x "$$b" ]; then \
	    echo "== $$b under openbox"; tests/support/in_session.sh x wm -- "$$b" || status=1; \
	fi; exit $$status

# The core in WebAssembly: $(WEB_DIR)/quendrel.html, the page in one file, and the npm package
# $(WEB_DIR)/quendrel-<version>.tgz. Debian's emscripten needs its acorn from Debian's folder of
# Node modules, which a Node from elsewhere does not search.
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
web: deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release \
	    -DQUENDREL_BUILD_GUI=OFF -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCH=OFF $(CMAKE_ARGS)
	$(WEB_ENV) cmake --build $(WEB_DIR) --parallel $(JOBS)

# A Debian package of the program, in $(BUILD_DIR).
package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR)

# libFuzzer over each target in turn (the address check and the anchor builder, the command
# line, the window's address field, the paste filter, the HTML filter against gumbo, the
# protectors of a site's files),
# FUZZ_SECONDS shared among them, starting from the committed seeds; what each finds on the way
# is kept in fuzz-corpus-work/<target>/.
# Inputs run up to 64 KiB: past twice the address field's 32767 characters, and deep enough
# for the HTML filter's nesting.
FUZZ_TARGETS = anchor commandline field paste html_filter site_file
FUZZ_MAX_LEN = 65536
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DQUENDREL_FUZZ=ON -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCH=OFF $(LAUNCHER_ARGS) \
	    $(CMAKE_ARGS)
	cmake --build $(FUZZ_DIR) --parallel $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzzer)
	@seconds=$$(( $(FUZZ_SECONDS) / $(words $(FUZZ_TARGETS)) )); \
	for target in $(FUZZ_TARGETS); do \
	    mkdir -p fuzz-corpus-work/$$target; \
	    cat fuzz/address.dict $$(ls fuzz/$$target.dict 2>/dev/null) >$(FUZZ_DIR)/$$target.dict; \
	    echo "== $${target}_fuzzer for $$seconds s"; \
	    QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    $(FUZZ_DIR)/fuzz/$${target}_fuzzer -max_total_time=$$seconds \
	        -max_len=$(FUZZ_MAX_LEN) -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/$$target- \
	        -dict=$(FUZZ_DIR)/$$target.dict fuzz-corpus-work/$$target fuzz/corpus/$$target || exit 1; \
	done

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUENDREL_SANITIZE=ON \
	    -DQUENDREL_BUILD_BENCH=OFF $(LAUNCHER_ARGS) $(CMAKE_ARGS)
	cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	ASAN_OPTIONS=detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    ctest --test-dir $(SANITIZE_DIR) --output-on-failure --parallel $(JOBS)

# clang-tidy and cppcheck over the project's own sources, using the build's compile commands.
lint: build
	scripts/lint $(BUILD_DIR)

# The Windows build, cross-compiled with MinGW-w64 against a Qt for Windows that
# scripts/build-qt-mingw builds once into ~/.cache/quendrel: $(WINDOWS_DIR)/Quendrel-<version>-win64.zip
# and, with NSIS, the installer beside it.
windows-configure-%:
	@scripts/install-deps windows
	qt=$$(JOBS=$(JOBS) scripts/build-qt-mingw) && \
	cmake -S . -B $(WINDOWS_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$$qt/lib/cmake/Qt6/qt.toolchain.cmake \
	    -DQUENDREL_BUILD_TESTS=$* -DQUENDREL_BUILD_BENCH=OFF $(LAUNCHER_ARGS) $(CMAKE_ARGS)

windows: windows-configure-OFF
	cmake --build $(WINDOWS_DIR) --parallel $(JOBS)
	cd $(WINDOWS_DIR) && cpack

# The Windows build with its tests, run under wine on an Xvfb server of its own.
test-windows: windows-configure-ON
	cmake --build $(WINDOWS_DIR) --parallel $(JOBS)
	cd $(WINDOWS_DIR) && cpack
	tests/windows/wine-session $(WINDOWS_DIR) \
	    ctest --test-dir $(WINDOWS_DIR) --output-on-failure --parallel $(JOBS) --timeout 300

# Every release artefact in dist/ with SHA256SUMS, the same bytes from every clone of a commit.
release:
	JOBS=$(JOBS) CMAKE_ARGS="$(CMAKE_ARGS)" scripts/release

# make release from a fresh clone of the last commit and again from its source tarball elsewhere,
# compared byte for byte, then the source tarball built and tested on its own.
RELEASE_TEST_DIR ?= build-release-test
test-release:
	@scripts/install-deps release
	JOBS=$(JOBS) tests/release/reproducible.sh $(RELEASE_TEST_DIR)
	JOBS=$(JOBS) tests/release/tarball.sh $(RELEASE_TEST_DIR)/dist/quendrel-*.tar.xz $(RELEASE_TEST_DIR)
