# The two commands of the README:
#   make play  - set up, build and run the game headless on scenes/ with its run script
#   make test  - set up, build and run the whole suite, plain and under ASan+UBSan
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-san
PLAY_ARGS ?= --scenes scenes --first start --script scenes/play.run --time-limit 75

.PHONY: setup build play test test-plain test-san bench format

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

play: build
	./$(BUILD)/app/zorano $(PLAY_ARGS)

test: setup test-plain test-san

test-plain:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-san:
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZORANO_SANITIZE=ON -DZORANO_BENCH=OFF >/dev/null
	@cmake --build $(SAN_BUILD) -j$(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	./$(BUILD)/bench/zorano_bench

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
