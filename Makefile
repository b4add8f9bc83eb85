# One entry point for people and CI: each target installs what is missing first.
#
# Two build folders: $(BUILD) is the optimised build that `make run` and `make bench` use;
# $(TEST_BUILD) is built once with AddressSanitizer and UndefinedBehaviorSanitizer, and `make test`
# runs both the unit tests and the browser tests on its executables, so one instrumented build
# proves what two builds used to.
BUILD      ?= build
TEST_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
ARGS       ?=
DATA       ?=
WIDGET     ?=
GENERATOR  ?= Ninja
CMAKE_FLAGS ?= -DMORVANE_WERROR=ON

.PHONY: deps run-deps configure build run-build run test test-build unit e2e explore bench sanitize tsan clean check

deps:
	@scripts/install-deps.sh

# The quick checks CI makes before it builds anything: every C++ source in the format .clang-format
# describes, and no library including a folder on a higher floor.
check: deps
	@scripts/check-format.sh
	@node scripts/check-floors.mjs

# What building and running the app need, without the browser tests' browser and npm packages.
run-deps:
	@scripts/install-deps.sh --run

# configure_into(folder, extra flags): a folder configured before keeps the generator it has.
define configure_into
	@cmake -S . -B $(1) $(if $(wildcard $(1)/CMakeCache.txt),,-G $(GENERATOR)) $(CMAKE_FLAGS) $(2) >/dev/null
endef

configure: deps
	$(call configure_into,$(BUILD),)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# `make run` builds only the programs it starts and the bundle. Copies started at once in one
# clone take turns at the build folder (flock), then run side by side; DATA=DIR gives a copy its
# own container and stand-in database, WIDGET=no leaves the widget out (scripts/run.sh).
RUN_TARGETS = morvane morvane-service forecaster morvane_bundle
run-build: run-deps
	@mkdir -p $(BUILD)
	@echo "run: configuring the optimised build in $(BUILD)/"
	@flock $(BUILD)/.run-lock sh -c 'cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-G $(GENERATOR)) \
	  $(CMAKE_FLAGS) >/dev/null && echo "run: building morvane, morvane-service, forecaster and the bundle" && \
	  cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)'

run: run-build
	@DATA="$(DATA)" WIDGET="$(WIDGET)" MAKE_PID=$$PPID scripts/run.sh $(BUILD)/bin $(ARGS)

# Every benchmark program in one run, each writing its results beside the console's; the summary
# then sets each goal beside its measured figure. BENCH_ARGS passes options on (a filter, say).
BENCH_RESULTS = $(BUILD)/bench-results
BENCH_ARGS ?=
bench: build
	@rm -rf $(BENCH_RESULTS) && mkdir -p $(BENCH_RESULTS)
	@for b in $(BUILD)/bench/*; do [ -f "$$b" ] && [ -x "$$b" ] && "$$b" $(BENCH_ARGS) \
	  --benchmark_out="$(BENCH_RESULTS)/$$(basename "$$b").json" --benchmark_out_format=json || true; done
	@node scripts/bench-summary.mjs $(BENCH_RESULTS)

# The first report of a sanitizer stops the program that made it. The browser tests' programs
# write their reports into a folder, which must stay empty.
SANITIZERS := address,undefined
REPORTS     = $(abspath $(TEST_BUILD))/sanitizer-reports
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
E2E_SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:log_path=$(REPORTS)/asan \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$(REPORTS)/ubsan

test-build: deps
	$(call configure_into,$(TEST_BUILD),-DMORVANE_SANITIZE=$(SANITIZERS) -DMORVANE_UNITY_BUILD=ON -DMORVANE_BENCHMARKS=OFF \
	  -DMORVANE_SHARED_LIBRARIES=ON)
	@cmake --build $(TEST_BUILD) -j $(JOBS)

unit: test-build
	cd $(TEST_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

e2e: test-build
	@rm -rf $(REPORTS) && mkdir -p $(REPORTS)
	@if [ -f tests/e2e/package.json ]; then \
	  cd tests/e2e && $(E2E_SANITIZER_ENV) MORVANE_BIN=../../$(TEST_BUILD)/bin npm test --silent; fi
	@if [ -n "$$(ls -A $(REPORTS))" ]; then cat $(REPORTS)/*; echo "sanitizer reports from the browser tests"; exit 1; fi

test: unit e2e

# The seeded explorer on the test build: random walks from a fresh start, invariants checked after
# every step. SEED (or SEEDS: "1 2 5-9") and DEVICES choose the walks, STEPS caps each walk and
# SECONDS the whole run (0: no limit; with a limit the seeds go on past the list until it runs out);
# REPLAY=file (or a folder of them) plays recorded walks again, each of which must meet no finding.
# EXPLORE_IGNORE (a pattern) and EXPLORE_KNOWN (a file of patterns, one a line) name findings to walk
# past. Findings, their screens and replays go to EXPLORE_OUT. EXPLORE_JOBS walks (or replays) that
# many at a time: a walk mostly waits for the app to settle.
SEED       ?= 1
SEEDS      ?= $(SEED)
DEVICES    ?= iphone4 iphone5 ipad
STEPS      ?= 300
SECONDS    ?= 0
REPLAY     ?=
EXPLORE_IGNORE ?=
EXPLORE_KNOWN ?=
EXPLORE_SHRINK ?= 600
EXPLORE_OUT ?= tests/explore/artifacts
EXPLORE_JOBS ?= 1
explore: test-build
	@cd tests/explore && MORVANE_BIN=$(abspath $(TEST_BUILD))/bin node explore.mjs \
	  --seeds "$(SEEDS)" --devices "$(DEVICES)" --steps $(STEPS) --seconds $(SECONDS) \
	  --artifacts $(abspath $(EXPLORE_OUT)) --reports $(abspath $(EXPLORE_OUT))/sanitizer-reports --shrink $(EXPLORE_SHRINK) --jobs $(EXPLORE_JOBS) \
	  $(if $(EXPLORE_IGNORE),--ignore '$(EXPLORE_IGNORE)') $(if $(EXPLORE_KNOWN),--known $(abspath $(EXPLORE_KNOWN))) \
	  $(if $(REPLAY),--replay $(abspath $(REPLAY)))

# The unit tests alone in the instrumented build (they are part of `make test`).
sanitize: unit

tsan: deps
	$(call configure_into,$(TSAN_BUILD),-DMORVANE_SANITIZE=thread -DMORVANE_BENCHMARKS=OFF)
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(TSAN_BUILD)
