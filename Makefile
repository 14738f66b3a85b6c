# make demo: installs what is missing, builds, runs the demo on a disk image it makes.
# make test: the same build, then every test through CTest.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DDEVICE_FENCE=ON

.PHONY: all setup build demo test clean bench

all: build

setup:
	@tools/setup

build: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@BUILD=$(BUILD) tools/demo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEVICE_FENCE=ON -DBUILD_TESTING=OFF
	cmake --build build-bench -j $(JOBS)
	@BUILD=build-bench bench/run

clean:
	rm -rf $(BUILD) build-bench
