# Thin wrapper over CMake. `make play` and `make test` do all the set-up on a fresh Debian machine.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: deps-game deps-test deps-web deps-server build build-tests play play-sim server test test-sanitize soak fuzz \
	fuzz-long bench format clean web web-build test-web

# The Debian packages a target needs, by set (scripts/install-deps.sh has the sets).
deps-game:
	bash scripts/install-deps.sh game
deps-test:
	bash scripts/install-deps.sh game test server
deps-server:
	bash scripts/install-deps.sh game server
deps-web:
	bash scripts/install-deps.sh game web

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

# The game; the tests too where their packages are installed.
build: deps-game $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The game, the tests and the benchmarks, which then must be found.
build-tests: deps-test
	cmake -S . -B $(BUILD) -DPOKER_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The game in its window. When the game fails (no display, say) it has said why in its own line;
# make would add an error line of its own after it, so it is ended by a signal its shell reports
# without a word instead, and `make play` still fails.
play: build
	@$(BUILD)/app/poker || kill -PIPE $$PPID

# A thousand hands played headless by a simulated player, with their summary.
play-sim: build
	./$(BUILD)/app/poker-sim --hands 1000

# The ranking service on 127.0.0.1:8081, its boards in SQLite in its own data directory.
server: deps-server
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target poker-server
	./$(BUILD)/server/poker-server

test: build-tests
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	bash scripts/fuzz.sh

test-sanitize: deps-test
	cmake -S . -B $(ASAN_BUILD) -DPOKER_SANITIZE=ON -DPOKER_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Every libFuzzer target for 9 s, built with clang in build-fuzz/ (part of `make test`).
fuzz: deps-test
	bash scripts/fuzz.sh

# Every target for 10 minutes; scripts/fuzz.sh -t SECONDS [TARGET...] for other runs.
fuzz-long: deps-test
	bash scripts/fuzz.sh -t 600

# 100,000 hands under AddressSanitizer and UndefinedBehaviorSanitizer, every rule checked after each.
soak: deps-game
	cmake -S . -B $(ASAN_BUILD) -DPOKER_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target poker-sim
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ./$(ASAN_BUILD)/app/poker-sim --hands 100000 --check --policy random --step 0.1 --seed 1 \
		--data-dir $(ASAN_BUILD)/soak

# The game as a web app, built into build-web/site/ and served on http://$(HOST):$(PORT)/;
# `make web HOST=0.0.0.0` lets a phone on the same network open it at this machine's address.
HOST = 127.0.0.1
PORT = 8080
web: web-build
	HOST=$(HOST) PORT=$(PORT) node scripts/web-serve.mjs build-web/site

web-build: deps-web
	bash scripts/web-build.sh

# The web app played by touch in Debian's headless chromium, its leaderboard on a poker-server.
test-web: web-build deps-server
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target poker-server
	POKER_SERVER=$(CURDIR)/$(BUILD)/server/poker-server bash scripts/web-test.sh

bench: build-tests
	for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz build-web
