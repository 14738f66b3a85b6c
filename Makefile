# make demo: installs what is missing, builds, runs the demo on a disk image it makes.
# make test: the same build, then every test through CTest.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DDEVICE_FENCE=ON

.PHONY: all setup build demo test test-long clean bench

all: build

setup:
	@tools/setup

build: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@BUILD=$(BUILD) tools/demo

# Every test has the timeout of its size (cmake/test_sizes.cmake); --timeout
# only covers a test that the sizes do not reach.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The long matrices as well: every operation on every large populated volume.
test-long: build
	cd $(BUILD) && DISKTOOLS_LONG_TESTS=1 ctest --output-on-failure -j $(JOBS) --timeout 3600

bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEVICE_FENCE=ON -DBUILD_TESTING=OFF
	cmake --build build-bench -j $(JOBS)
	@BUILD=build-bench bench/run

clean:
	rm -rf $(BUILD) build-bench
