# Short commands over CMake + Ninja. Every target installs what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
GRIDLINE = $(BUILD)/gridline
PREFIX ?= /usr/local

.PHONY: all bootstrap build game run run-online install test play bench asan-test fuzz format clean

all: build

bootstrap:
	@bash scripts/bootstrap.sh

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The game binary alone, for the commands that only run it.
game: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target gridline

run: game
	@scripts/run-demo.sh $(GRIDLINE)

# A room server and four headless players racing each other on 127.0.0.1; their boards.
run-online: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target gridline gridline-roomd
	@scripts/run-online.sh $(BUILD)

# The game under PREFIX: bin/gridline, and its data in share/gridline/ (content/, examples/).
install: game
	cmake --install $(BUILD) --prefix $(PREFIX)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The game in a window: the garage. Under a desktop without a display, `xvfb-run make play`.
play: game
	$(GRIDLINE) play $(PLAY_ARGS)

bench: build
	@scripts/run-bench.sh $(BUILD)

asan-test: bootstrap
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGRIDLINE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

format:
	@find src tests bench -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
# Each fuzz target for FUZZ_SECONDS; not part of `make test`.
fuzz:
	@bash scripts/bootstrap.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDLINE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $(FUZZ_BUILD)/fuzz/*_fuzz; do \
	  echo "== $$f"; corpus=fuzz/corpus/$$(basename $$f); mkdir -p $(FUZZ_BUILD)/corpus/$$(basename $$f); \
	  $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 $(FUZZ_BUILD)/corpus/$$(basename $$f) $$( [ -d $$corpus ] && echo $$corpus ) || exit 1; \
	done
