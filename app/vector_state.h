#pragma once
// Some C library routines on AVX-512 machines leave the upper halves of the
// vector registers in use when they return; every later SSE instruction of
// the thread then pays a transition penalty (the EQ curve ran ten times
// slower). Clearing that state once, after the application object has been
// built, avoids it. Does nothing on processors without AVX.

namespace nym {

void ClearUpperVectorState();

}  // namespace nym
