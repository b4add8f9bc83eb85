# One entry point for people and CI: each target installs what is missing first.
BUILD   ?= build
JOBS    ?= $(shell nproc)
ARGS    ?=
CMAKE_FLAGS ?= -DMORVANE_WERROR=ON

.PHONY: deps configure build run test unit e2e bench sanitize tsan clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)/bin $(ARGS)

unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

e2e: build
	@if [ -f tests/e2e/package.json ]; then cd tests/e2e && MORVANE_BIN=../../$(BUILD)/bin npm test --silent; fi

test: unit e2e

bench: build
	@for b in $(BUILD)/bench/*; do [ -f "$$b" ] && [ -x "$$b" ] && "$$b" || true; done

# The unit tests again, built with sanitizers in folders of their own; the first report fails the run.
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD     ?= build-tsan
SANITIZERS     := address,undefined
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

define sanitized_unit_tests
	@cmake -S . -B $(1) $(CMAKE_FLAGS) -DMORVANE_SANITIZE=$(2) -DMORVANE_BENCHMARKS=OFF >/dev/null
	@cmake --build $(1) -j $(JOBS)
	cd $(1) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)
endef

sanitize: deps
	$(call sanitized_unit_tests,$(SANITIZE_BUILD),$(SANITIZERS))

tsan: deps
	$(call sanitized_unit_tests,$(TSAN_BUILD),thread)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD)
