#pragma once
// Scroll bars drawn in the skin's colours: a dark groove and a raised handle,
// at every scale, instead of the platform's light default.
class QAbstractScrollArea;

namespace nym::toolkit {

void useSkinScrollBars(QAbstractScrollArea* area);

}  // namespace nym::toolkit
