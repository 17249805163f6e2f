#pragma once

#include "platform/Owner.h"
#include "platform/codes/CodeReader.h"

#include <functional>

namespace qh {

/// Reads the codes in a camera's frames on a worker, so that the main thread never waits for it. A frame that comes
/// while another is being read is dropped, and so reading never falls behind the camera. Used on the main thread,
/// where its listener is called too.
class CodeScanner : public MainThreadObject {
public:
    /// The codes of one frame, none when it had none, and the size of that frame.
    using Listener = std::function<void(const QList<ReadCode> &codes, QSize frameSize)>;

    /// Without a reader, nothing is ever read.
    explicit CodeScanner(std::shared_ptr<CodeReader> reader = CodeReader::shared());

    void setListener(Listener listener) { m_listener = std::move(listener); }

    /// Starts reading the frame unless one is being read, and answers whether it did. Most frames are read quickly;
    /// every few that held nothing are also read turned, which finds codes that a quick look misses.
    bool scan(const QImage &frame);
    /// The same for a picture that comes alone, such as a file: it is read thoroughly at once.
    bool scanPicture(const QImage &picture);

    bool isBusy() const { return m_isBusy; }

    /// Of frames without a code, one in so many is also read thoroughly.
    static constexpr int kThoroughEvery = 3;

private:
    bool read(const QImage &frame, bool thorough);

    std::shared_ptr<CodeReader> m_reader;
    Listener m_listener;
    bool m_isBusy = false;
    int m_framesWithoutCode = 0;
};

} // namespace qh
