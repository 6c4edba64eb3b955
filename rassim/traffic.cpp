// The counters of a line as a function of its connected time: start value, plus the rate's bytes
// for the whole milliseconds elapsed (rounded down), plus the burst once its time has come.
// Bytes are summed in 64 bits and cut to 32, which is the wrap of the service's counters; the
// rate's share is the whole seconds' bytes plus the rest's, so that it is exact in the low 32 bits
// for any connected time.
#include "rassim/traffic.h"

TrafficCount TrafficAt(const TrafficDirection* d, ULONGLONG connectedMs)
{
    ULONGLONG total = d->Start;
    total += (ULONGLONG)d->Rate * (connectedMs / 1000) + (ULONGLONG)d->Rate * (connectedMs % 1000) / 1000;
    if (d->Burst && connectedMs >= d->BurstMs)
        total += d->Burst;
    TrafficCount count;
    count.Bytes = (DWORD)total;
    count.Frames = (DWORD)((total + TRAFFIC_FRAME_BYTES - 1) / TRAFFIC_FRAME_BYTES);
    return count;
}
