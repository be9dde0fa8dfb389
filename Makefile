# The two commands of the README:
#   make play  - set up, build and run the game headless on scenes/ with its run script
#   make test  - set up, build and run the whole suite, plain and under ASan+UBSan
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-san
PLAY_ARGS ?= --scenes scenes --first start --script scenes/play.run --time-limit 75

.PHONY: setup build play test test-plain test-san bench format fuzz soak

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

# Every fuzz target for FUZZ_SECONDS on FUZZ_JOBS processes (clang's libFuzzer, ASan+UBSan);
# what they find lands in fuzz/found/. FUZZ_TARGETS picks some of them.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)
FUZZ_TARGETS ?=
fuzz:
	@bash scripts/setup.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORANO_FUZZ=ON -DZORANO_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# The kill test at full length: 1,000 SIGKILL cycles on each store.
SOAK_CYCLES ?= 1000
soak: build
	ZORANO_KILL_CYCLES=$(SOAK_CYCLES) ./$(BUILD)/zorano_tests --gtest_filter='KilledWhileSaving*'

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
