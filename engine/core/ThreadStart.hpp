#pragma once

namespace eng {

/// SDL works out the CPU's features the first time one of its calls asks, without a lock: a thread
/// asking while another is halfway through sees no SIMD at all, and SDL then keeps no audio
/// converter for the rest of the process ("No conversion from source format to float available").
/// Every place that starts a thread of ours calls this first, on the thread that starts it.
void PrimeSdlBeforeThreads();

}  // namespace eng
