# The two commands of the README:
#   make play  - set up, build and open the game in a window (headless with its run script when
#                there is no display)
#   make test  - set up, build and run the whole suite, plain and under ASan+UBSan
# Beside them: make content (the lesson scenes and the pictures and sounds, again),
# make install (the game under PREFIX, /usr/local unless given), make web (the web edition's
# static site in build-web/site) and make serve-web (that site on http://127.0.0.1:8080/).
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-san
PREFIX ?= /usr/local
PLAY_ARGS ?= --scenes scenes --first start
HEADLESS_PLAY_ARGS ?= --script scenes/play.run --time-limit 75

.PHONY: setup build play test test-plain test-san bench format content install screenshots \
        screenshots-here fuzz soak web serve-web

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

play: build
	./$(BUILD)/app/zorano $(PLAY_ARGS) --if-headless $(HEADLESS_PLAY_ARGS)

screenshots: build
	@if [ -n "$$DISPLAY" ]; then $(MAKE) --no-print-directory screenshots-here; \
	else xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" \
	     $(MAKE) --no-print-directory screenshots-here; fi

screenshots-here:
	@bash scripts/screenshots.sh $(BUILD)

# The web libraries, the plain build and the sanitizer build side by side, then the web
# edition, the plain suite (with the web tests) and the sanitizer suite (scripts/test.sh).
test: setup
	@bash scripts/test.sh $(BUILD) $(SAN_BUILD) $(WEB_BUILD) $(JOBS)

# The web edition: the libraries from Debian's sources once per version into a cache that every
# checkout shares, linked from $(WEB_BUILD)/libs (at most 6 jobs), the game as WebAssembly, the site. Its tests (label web) run in the plain suite.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
web:
	@bash scripts/setup.sh web
	@bash scripts/web/build.sh $(BUILD) $(WEB_BUILD) $(JOBS)

serve-web: web
	node scripts/web/serve.js $(WEB_BUILD)/site $(WEB_PORT)

test-plain:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORANO_WEB_BUILD=$(abspath $(WEB_BUILD)) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-san:
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZORANO_SANITIZE=ON -DZORANO_BENCH=OFF >/dev/null
	@cmake --build $(SAN_BUILD) -j$(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j$(JOBS)

# The window benchmarks play on a private X server when there is no display (see
# bench/README.md); the session benchmark runs in a process of its own, so that its memory is
# the game's alone.
BENCH_X = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp")
bench: build
	$(BENCH_X) ./$(BUILD)/bench/zorano_bench --benchmark_filter='^[^S]|^Screen/'
	$(BENCH_X) ./$(BUILD)/bench/zorano_bench --benchmark_filter='^Session/'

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

content: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@rm -f $(BUILD)/content/manifest.tsv $(BUILD)/lesson-scenes.stamp
	@cmake --build $(BUILD) --target content -j$(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
