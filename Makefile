# make demo: installs what is missing, builds the tools the demo runs (Release), runs it.
# make test: the sanitizer build of everything, then every test through CTest.
# make test-tsan: the tests labelled `threads` (every test that starts a
# thread, the runs of pending operations on the worker thread among them),
# built with ThreadSanitizer in a build directory of their own.
# make fuzz: the mutation campaign, the partition scripts' campaign and the
# readers' fuzz targets (below).
# make native: BOOTSTEP's native image, cross-built with mingw-w64 into
# $(NATIVE_BUILD)/bootstep.exe and judged by tools/bootstep/check-native-image.
BUILD ?= build
DEMO_BUILD ?= build-demo
JOBS ?= $(shell nproc)
# Debug information of the sanitizer build: whole by default; CI asks for
# line tables only (DEBUG_INFO=-g1), all that a sanitizer's report needs,
# which compiles a good deal faster.
DEBUG_INFO ?= -g
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DDEVICE_FENCE=ON \
               '-DCMAKE_CXX_FLAGS_DEBUG=$(DEBUG_INFO)' '-DCMAKE_C_FLAGS_DEBUG=$(DEBUG_INFO)'
# ccache (tools/setup installs it) makes rebuilds cheap; looked for when a
# recipe runs, after setup, so the first build fills the cache. The compile lines
# name the tree by relative paths under CCACHE_BASEDIR, and none holds a path
# of the tree in a definition, so one cache serves every clone (the working
# directory is left out of the hash for the same reason).
LAUNCHER = $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
DEMO_TARGETS = dactl fsctl diskdemo tabledemo bootstep-sim scourwell fake-gpmd fbshot
TSAN_BUILD ?= build-tsan
NATIVE_BUILD ?= build-native
# The test programs whose tests carry the label `threads` (their programs'
# PROPERTIES, and cmake/test_cases.cmake's test_thread_suites).
TSAN_TARGETS = graphics_gui_lock_threads_test graphics_console_switch_threads_test graphics_cursor_threads_test \
               graphics_mouse_threads_test framework_threads_tests framework_tests bootexec_tests platform_nt_tests ntnative_tests \
               kortvel_tests kortvel_loop_tests files_mounter_tests files_mounter_loop_tests platform_gpm_tests \
               toolkit_tests views_tests recovery_tests recovery_loop_tests wiper_wizard_tests wiper_program_tests

RESCUE_BUILD ?= build-rescue
RESCUE_PROGRAMS = recover scourwell

.PHONY: all setup build demo test test-tsan test-long clean bench fuzz native rescue rescue-test docs-pictures

all: build

setup:
	@tools/setup

build: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) $(LAUNCHER)
	cmake --build $(BUILD) -j $(JOBS)

# Quiet: setup says only why it waits or fails (on stderr); the build's output
# goes to $(DEMO_BUILD)/build.log and is shown only when the build fails.
demo:
	@out=$$(tools/setup) || { echo "$$out"; exit 1; }
	@echo "demo: building $(DEMO_TARGETS) (Release) in $(DEMO_BUILD)"
	@mkdir -p $(DEMO_BUILD)
	@{ cmake -S . -B $(DEMO_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEVICE_FENCE=ON -DBUILD_TESTING=OFF $(LAUNCHER) && \
	   cmake --build $(DEMO_BUILD) -j $(JOBS) --target $(DEMO_TARGETS); } >$(DEMO_BUILD)/build.log 2>&1 || \
	   { tail -40 $(DEMO_BUILD)/build.log; echo "demo: failed: the build (see $(DEMO_BUILD)/build.log)"; exit 1; }
	@BUILD=$(DEMO_BUILD) tools/demo

# Built for size (-Os): the image is locked in memory at boot.
native: setup
	cmake -S . -B $(NATIVE_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i686-nt-native.cmake \
	      -DCMAKE_BUILD_TYPE=MinSizeRel $(LAUNCHER)
	cmake --build $(NATIVE_BUILD) -j $(JOBS) --target bootstep
	tools/bootstep/check-native-image $(NATIVE_BUILD)/bootstep.exe

# make rescue: the two programs, statically linked production builds (no
# device fence: they run only inside the image), with their ".dat" archives,
# packed into $(RESCUE_BUILD)/rescue/rescue.cpio.gz with Debian's kernel,
# busybox and gpm; beside it the kernel as `vmlinux` for a PVH boot.
# A program whose sources are not in the tree yet is left out. Optimised at
# -O2, the level of the distribution's own programs, which compiles faster
# than the release default.
rescue:
	@tools/setup rescue
	cmake -S . -B $(RESCUE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEVICE_FENCE=OFF -DSANITIZE=OFF \
	      -DBUILD_TESTING=OFF -DSTATIC_PROGRAMS=ON $(LAUNCHER) \
	      '-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG' '-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG'
	targets=$$(for t in $(RESCUE_PROGRAMS); do \
	             ninja -C $(RESCUE_BUILD) -t targets all | grep -q "^$$t:" && echo $$t; done); \
	  cmake --build $(RESCUE_BUILD) -j $(JOBS) --target $$targets
	tools/rescue/build-initramfs $(RESCUE_BUILD)

# make rescue-test: boots the rescue image under QEMU (TCG) once per scenario
# and judges on the host what each program did to its disk image.
rescue-test: rescue
	tools/rescue/rescue.py --build $(RESCUE_BUILD) --out $(RESCUE_BUILD)/rescue/test-output

# make docs-pictures: the README's screenshots in docs/, taken from the
# programs as their tests drive them on the headless screen over loop devices
# (root): scourwell by tools/scourwell-road (its method page and the sector
# viewer's Hex view), recover by its program test RecoverProgramRun (the page
# "Disks after recovery"). Both run the built programs beside their archives,
# so the pages show the programs' own texts.
DOCS_PICTURE_TARGETS = scourwell fake-gpmd fbshot recovery_loop_tests
docs-pictures: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) $(LAUNCHER)
	cmake --build $(BUILD) -j $(JOBS) --target $(DOCS_PICTURE_TARGETS)
	@set -e; shots=$$(mktemp -d); trap 'rm -rf "$$shots"' EXIT; \
	  tools/scourwell-road --road view --size 16 --program $(BUILD)/wiper/scourwell \
	      --archive $(BUILD)/wiper/scourwell.dat --tools $(BUILD)/bin --out $$shots; \
	  TOOLS_DIR=$$(cd $(BUILD) && pwd)/bin TEST_OUTPUT_DIR=$$shots $(BUILD)/recovery/recovery_loop_tests \
	      --gtest_filter='RecoverProgramRun.*' >$$shots/recover.log 2>&1 || { tail -30 $$shots/recover.log; exit 1; }; \
	  mkdir -p docs; \
	  cp $$shots/scourwell-*-method.png docs/scourwell-method.png; \
	  cp $$shots/scourwell-*-hex.png docs/sector-viewer.png; \
	  cp $$shots/RecoverProgramRun.page4.png docs/recover-disks-after-recovery.png; \
	  ls -l docs/*.png

# Every test has the timeout of its size (cmake/test_sizes.cmake); --timeout
# only covers a test that the sizes do not reach. tools/run-tests sets the
# environment of the run (a short disk speed measurement, images in memory
# when there is room).
test: build
	tools/run-tests $(BUILD) $(JOBS) --timeout 600

test-tsan: setup
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTSAN=ON -DDEVICE_FENCE=ON $(LAUNCHER)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TARGETS)
	tools/run-tests $(TSAN_BUILD) $(JOBS) -L threads --timeout 600

# Every row of the long matrices, which `make test` runs one row of each:
# DISKTOOLS_LONG_TESTS=1 (tools/testsupport/long_tests.h, long-run-only).
# Their images are larger than memory should hold: they stay in TMPDIR.
test-long: build
	DISKTOOLS_LONG_TESTS=1 TEST_TMPDIR=$${TMPDIR:-/tmp} tools/run-tests $(BUILD) $(JOBS) --timeout 3600

# The mutation campaign over every kind (tools/fuzz/campaign.py) for
# FUZZ_SECONDS, FUZZ_JOBS mutants at a time, on the sanitizer build of the
# tools it runs; the campaign of FUZZ_SCRIPTS random scripts over the
# partition model (tools/fuzz/partition_campaign.py, seed FUZZ_SEED), FUZZ_JOBS
# at a time, judged by exact agreement of disk and view (type, active flag and
# hidden state included), a commit's failure of a listed operation, every
# volume's tree file by file, swap areas' UUIDs and labels and blkid's one
# kind per partition (a script takes about 1.5 seconds of a job running
# alone; at 6 jobs on 6 free cores 10,000 take about an hour and a half);
# then each libFuzzer target of the readers (clang) for
# FUZZ_TARGET_SECONDS. Findings, with their reproducers, go to fuzz-findings/.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 3
FUZZ_SCRIPTS ?= 10000
FUZZ_SEED ?= 1
FUZZ_TARGET_SECONDS ?= 120
FUZZ_BUILD ?= build-fuzz
FUZZ_TOOLS = fsctl dactl reiserfs-fixture
fuzz: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) $(LAUNCHER)
	cmake --build $(BUILD) -j $(JOBS) --target $(FUZZ_TOOLS)
	tools/fuzz/campaign.py --tools $(BUILD)/bin --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS) --out fuzz-findings
	tools/fuzz/partition_campaign.py --tools $(BUILD)/bin --seed $(FUZZ_SEED) --count $(FUZZ_SCRIPTS) \
	    --jobs $(FUZZ_JOBS) --out fuzz-findings/partitions
	tools/fuzz/run-targets --build $(FUZZ_BUILD) --seconds $(FUZZ_TARGET_SECONDS) --jobs $(JOBS) --out fuzz-findings

bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEVICE_FENCE=ON -DBUILD_TESTING=OFF
	cmake --build build-bench -j $(JOBS)
	@BUILD=build-bench bench/run

clean:
	rm -rf $(BUILD) $(DEMO_BUILD) $(RESCUE_BUILD) $(TSAN_BUILD) build-bench $(FUZZ_BUILD) $(NATIVE_BUILD)
