#pragma once
// The RTF writer tests that go through the save entry put the real writer
// in the process-wide RTF slot; this gives the slot back as it was.
#include "formats/write/DocSave.h"
#include "formats/write/rtf/RtfWriter.h"

namespace rtf_write_test {

class RealRtfWriterScope {
public:
    RealRtfWriterScope() : previous_(SetDocWriter(wsRtf, nullptr)) { RegisterRtfWriter(); }
    ~RealRtfWriterScope() { SetDocWriter(wsRtf, previous_); }
    RealRtfWriterScope(const RealRtfWriterScope&) = delete;
    RealRtfWriterScope& operator=(const RealRtfWriterScope&) = delete;

private:
    TDocWriter previous_;
};

} // namespace rtf_write_test
