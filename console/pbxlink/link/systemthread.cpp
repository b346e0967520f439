/*
 * Runs one thread that waits in poll on an eventfd and, for UDP, on its socket. A sender first
 * puts a frame into ring_ with QueueBytes and then calls PostLinkSend; that queues a job and wakes
 * the thread, which drains the ring in OnLinkSend. Jobs run in the order they were posted, so a
 * quit takes effect after the sends queued ahead of it. The atomic state_ lets other threads see
 * whether the link still accepts frames.
 */
#include "pbxlink/link/systemthread.h"

#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/link/envelope.h"
#include "pbxlink/link/ktsprotinterface.h"
#include "pbxlink/link/lanportwnd.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <vector>

CSystemThread::CSystemThread(CLanPortWnd& link, Transport transport, const LinkSettings& settings,
                             CKTSProtInterface* wrapper, uint32_t generation)
    : link_(link), transport_(transport), settings_(settings), wrapper_(wrapper),
      generation_(generation), socket_(link.Receiver()) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (transport_ == Transport::Library)
        state_ = SocketState::Open; // no socket of its own
}

CSystemThread::~CSystemThread() {
    PostQuit();
    Join();
    // The thread polls this descriptor until it ends, so it is closed only after the join.
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

bool CSystemThread::Start(std::unique_ptr<CSystemThread> predecessor) {
    if (wakeFd_ < 0 || thread_.joinable())
        return false;
    try {
        thread_ = std::thread(&CSystemThread::Run, this, std::move(predecessor));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CSystemThread::Join() {
    // A thread cannot join itself, so a call from the link thread does nothing; a second call
    // finds the thread no longer joinable.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void CSystemThread::Post(Job job) {
    {
        std::lock_guard guard(jobsLock_);
        jobs_.push_back(std::move(job));
    }
    // An eventfd write must be eight bytes and adds to a counter, so several posts before the
    // thread wakes merge into one wake-up.
    const uint64_t one = 1;
    if (wakeFd_ >= 0)
        (void)!write(wakeFd_, &one, sizeof one);
}

void CSystemThread::PostQuit() {
    Post({Job::Kind::Quit, 0, {}});
}
void CSystemThread::PostLinkSend(intptr_t lParam) {
    Post({Job::Kind::LinkSend, lParam, {}});
}
void CSystemThread::PostJob(std::function<void(CSystemThread&)> job) {
    Post({Job::Kind::Call, 0, std::move(job)});
}

bool CSystemThread::QueueBytes(const uint8_t* bytes, size_t count) {
    // Opening is let through: frames queued before the socket is open wait in the ring.
    const SocketState s = state_;
    if (s == SocketState::Failed || s == SocketState::Closed)
        return false;
    // The size test comes before the cast, which would turn 4294967297 bytes into 1.
    return count <= UINT32_MAX && ring_.PutAll(bytes, uint32_t(count));
}

bool CSystemThread::OpenSocket() {
    if (transport_ != Transport::Udp)
        return true;
    const bool ok = socket_.Open(settings_.pbxAddress, settings_.pbxPort, settings_.localAddress);
    state_ = ok ? SocketState::Open : SocketState::Failed;
    return ok;
}

void CSystemThread::SendEnvelopes(const uint8_t* bytes, size_t count, uint8_t type) {
    if (!wrapper_)
        return;
    std::vector<uint8_t> envelope;
    // With 256-byte chunks, 600 bytes go out as envelopes of 256, 256 and 88.
    for (size_t at = 0; at < count; at += kEnvelopeChunk) {
        const size_t n = std::min(kEnvelopeChunk, count - at);
        BuildEnvelope(type, link_.NatFlag() == 1, bytes + at, n, envelope);
        // A refused chunk is lost: the frame bytes have left the ring.
        wrapper_->SendMsg(envelope.data(), envelope.size());
    }
}

void CSystemThread::OnLinkSend(intptr_t lParam) {
    // One notice may drain several frames, so the notices of the later ones can find the ring
    // empty.
    if (ring_.IsEmpty())
        return;
    std::vector<uint8_t> block(ring_.GetCapacity());
    const uint32_t n = ring_.GetBlock(block.data(), uint32_t(block.size()));
    if (transport_ == Transport::Library) {
        // Every byte leaves with this notice, in chunks, so no tail waits for the next frame.
        SendEnvelopes(block.data(), n, lParam == 1 ? kEnvelopeRegistration : kEnvelopeFrame);
    } else if (socket_.IsOpen()) {
        socket_.Send(block.data(), n);
    }
}

bool CSystemThread::RunJobs() {
    // The counter is reset before the jobs are taken. In the other order, a job posted between the
    // two steps would lose its wake-up and wait for the next post.
    uint64_t count = 0;
    (void)!read(wakeFd_, &count, sizeof count);
    std::deque<Job> jobs;
    {
        std::lock_guard guard(jobsLock_);
        // Swapping the queue out frees the lock before any job runs, so a job may itself post.
        jobs.swap(jobs_);
    }
    for (Job& job : jobs) {
        switch (job.kind) {
        case Job::Kind::Quit:
            // Jobs behind the quit in this batch are dropped.
            return false;
        case Job::Kind::LinkSend:
            OnLinkSend(job.lParam);
            break;
        case Job::Kind::Call:
            if (job.call)
                job.call(*this);
            break;
        }
    }
    return true;
}

void CSystemThread::Run(std::unique_ptr<CSystemThread> predecessor) {
    // The previous link thread was told to quit; once it has ended, its socket is closed.
    predecessor.reset();
    if (transport_ == Transport::Udp && !OpenSocket()) {
        // state_ is already Failed here, so QueueBytes refuses frames; the generation tells the
        // receiver which link thread failed.
        msg::postMessage(&link_, msg::WM_LINK_FAILED, generation_);
        return;
    }
    for (;;) {
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {socket_.Fd(), 0, 0}};
        // POLLOUT is asked for only while data is pending, since a writable socket would otherwise
        // make poll return at once every time.
        if (socket_.IsOpen())
            fds[1].events = short(POLLIN | (socket_.HasPending() ? POLLOUT : 0));
        const int nfds = socket_.IsOpen() ? 2 : 1;
        if (poll(fds, nfds, -1) < 0)
            continue;
        if (nfds == 2 && (fds[1].revents & (POLLIN | POLLERR)))
            socket_.OnReceive();
        if (nfds == 2 && (fds[1].revents & POLLOUT))
            socket_.OnSend();
        if ((fds[0].revents & POLLIN) && !RunJobs())
            break;
    }
    // Set before the socket closes, so that QueueBytes refuses new frames from here on.
    state_ = SocketState::Closed;
    socket_.Close();
}
