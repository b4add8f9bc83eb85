# One entry point for people and CI: each target installs what is missing first.
BUILD   ?= build
JOBS    ?= $(shell nproc)
ARGS    ?=
CMAKE_FLAGS ?= -DMORVANE_WERROR=ON

.PHONY: deps configure build run test unit e2e bench clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/morvane $(ARGS)

unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

e2e: build
	@if [ -f tests/e2e/package.json ]; then cd tests/e2e && MORVANE_BIN=../../$(BUILD)/bin npm test --silent; fi

test: unit e2e

bench: build
	@for b in $(BUILD)/bench/*; do [ -f "$$b" ] && [ -x "$$b" ] && "$$b" || true; done

clean:
	rm -rf $(BUILD)
