// What a connected line carries: a byte rate, a start value and a burst in each direction and the
// line's speed, and the counters they give after a connected time. The counters are a pure
// function of that time, so every process that reads a connection sees the same figures and a
// test can predict them from the duration the service reports with them.
#pragma once
#include <windows.h>

struct TrafficDirection {
    DWORD Rate;      // bytes per second
    DWORD Start;     // the counter's value at connect
    DWORD Burst;     // bytes that arrive at once, BurstMs after connecting (0: no burst)
    DWORD BurstMs;
};

struct LineTraffic {
    TrafficDirection Rx;   // received
    TrafficDirection Tx;   // sent
    DWORD            Bps;  // line speed, bits per second
};

// The counters of one direction: 32 bits, wrapping at 2^32 as the service's own do.
struct TrafficCount {
    DWORD Bytes;
    DWORD Frames;
};

#define TRAFFIC_DEFAULT_BPS  57600
#define TRAFFIC_FRAME_BYTES  1500   // PPP's default frame size: a frame per 1500 bytes or part of it

// The counters of one direction after `connectedMs` of connected time.
TrafficCount TrafficAt(const TrafficDirection* direction, ULONGLONG connectedMs);
