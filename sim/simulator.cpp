/*
 * Runs a simulated speaker network behind a pseudo-terminal: a serving thread reads host bytes,
 * turns them into frames through the reader, lets Respond change the network and queue replies,
 * sends tokens on a timer and writes the queued bytes out, paced to the line's speed when asked.
 * Every other method runs on the caller's thread and shares the network, the counters, the output
 * queue and the fault settings with that loop under one mutex. Callers wait on a condition
 * variable that the loop notifies after each change. Start must succeed before the loop runs, and
 * Stop joins it before any descriptor is closed.
 */
#include "sim/simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/frame.h"
#include "sim/decode.h"

namespace nym::sim {
namespace {

namespace fr = nym::frame;

// EnqueueLocked drops a whole write, counting it as lost, when it would push the queue past 64
// KiB.
constexpr std::size_t kMaxPendingOut = 64 * 1024;  // beyond this the line has backed up
// The token check uses "at most this many queued", so a token still goes out with exactly 64 bytes
// waiting.
constexpr std::size_t kTokenRoom = 64;              // tokens wait while more than this is queued
// At 1920 bytes per second (19200 baud with 10 bits a byte) one byte takes 520833 ns, so 8 bytes
// take about 4.17 ms.
constexpr std::size_t kPacedChunk = 8;              // bytes written per paced step (about 4 ms)
// Only the newest frames are kept; receivedSinceClear_ keeps counting past this limit.
constexpr std::size_t kReceivedKept = 10000;
// Longest sleep of the loop, so stop and vanish requests and setting changes are seen within about
// 100 ms even without a wake.
constexpr auto kIdleWait = std::chrono::milliseconds(100);
// A late wake-up may catch up this much of the line's time in one go.
constexpr auto kPaceSlack = std::chrono::milliseconds(5);

// Any byte other than the frame start, the token start or 0xB0..0xBF counts as noise, for example
// 0x42 but not 0xB3.
bool IsNoiseByte(uint8_t b) {
    // Garbage a host must skip: never a frame start, token start or
    // controller change, which would swallow the bytes after them.
    return b != fr::kStart && b != fr::kTokenStart && (b & 0xF0) != 0xB0;
}

// Turns a wait into a ppoll timeout. A negative wait becomes zero, and anything of a second or
// more is cut to just under one second, because only the nanosecond field is set.
timespec Timeout(std::chrono::steady_clock::duration d) {
    const long long ns = std::clamp<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count(), 0,
                                               999999999LL);
    return timespec{0, static_cast<long>(ns)};
}

}  // namespace

// The random engine is seeded from the options, so a given seed repeats the same noise bytes and
// corruption choices. Presets are rebuilt when the first preset's size does not match the speaker
// count.
Simulator::Simulator(Network network, Options options)
    : net_(std::move(network)), opt_(std::move(options)), rng_(opt_.seed) {
    if (net_.presets[0].size() != net_.speakers.size()) net_.ResetPresets();
}

Simulator::~Simulator() { Stop(); }

// The first lock section refuses a second start, checks the network and opens the trace. The pty,
// watch and wake descriptors are published under the lock only after all of them exist; any
// failure closes whatever was already opened and reports why through error when it is given.
bool Simulator::Start(std::string* error) {
    std::string why;
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (started_) return fail("the simulator was started before");
        if (!Validate(net_, why)) return fail(why);
        if (!opt_.tracePath.empty() && !trace_.Open(opt_.tracePath, &why)) return fail(why);
        started_ = true;
    }
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return fail(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
    // Raw line: no byte may be translated, echoed or taken as a signal.
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    // CLOCAL makes the line ignore modem-control signals, so opening the device does not wait for
    // carrier.
    t.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&t, B19200);
    cfsetospeed(&t, B19200);
    tcsetattr(slave, TCSANOW, &t);
    char name[256] = {};
    const int nameError = ttyname_r(slave, name, sizeof name);
    // The simulator keeps its own end of the device: a host that dies with
    // the device in exclusive mode (TIOCEXCL) would otherwise leave it
    // locked for every later host until the simulator ends, since the
    // device lives as long as the simulator holds it. Hosts coming and
    // going are seen through a watch on the device's opens and closes.
    const int watch = nameError == 0 ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
    // The simulator's own end was opened before the watch existed, so only later opens by hosts
    // are counted.
    if (nameError != 0 || watch < 0 || inotify_add_watch(watch, name, IN_OPEN | IN_CLOSE) < 0) {
        const int cause = nameError != 0 ? nameError : errno;
        if (watch >= 0) close(watch);
        close(slave);
        close(master);
        return fail(std::string(nameError != 0 ? "cannot name the pseudo-terminal: " : "cannot watch the pseudo-terminal: ") +
                    std::strerror(cause));
    }
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // A non-blocking master lets reads and writes return EAGAIN instead of stalling the serving
    // loop.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    // The loop polls this counter so that other threads can cut its sleep short.
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) {
        close(watch);
        close(slave);
        close(master);
        return fail(std::string("cannot create an event descriptor: ") + std::strerror(errno));
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        master_ = master;
        slave_ = slave;
        watch_ = watch;
        wake_ = wake;
        path_ = name;
        // Seconds counts from here, so trace and received-frame times are relative to the start.
        start_ = Clock::now();
        TraceLocked("sim", nullptr, 0, "serving network \"" + net_.name + "\" on " + path_);
    }
    thread_ = std::thread(&Simulator::Loop, this);
    return true;
}

// The loop is joined before anything is closed so it never uses a closed descriptor. Swapping the
// wake descriptor to -1 turns later Wake calls into no-ops; calling Stop again finds every
// descriptor already at -1.
void Simulator::Stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    Wake();
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mu_);
    if (master_ >= 0) close(master_);
    if (wake_ >= 0) close(wake_.exchange(-1));
    master_ = -1;
    CloseOwnEnd();
    trace_.Close();
}

// True only between a successful Start and Stop.
bool Simulator::Running() const {
    std::lock_guard<std::mutex> lock(mu_);
    return started_ && !stop_;
}

std::string Simulator::DevicePath() const {
    std::lock_guard<std::mutex> lock(mu_);
    return path_;
}

bool Simulator::HostConnected() const {
    std::lock_guard<std::mutex> lock(mu_);
    return hostConnected_;
}

Network Simulator::Snapshot() const {
    std::lock_guard<std::mutex> lock(mu_);
    return net_;
}

std::optional<Speaker> Simulator::SpeakerAt(int device) const {
    std::lock_guard<std::mutex> lock(mu_);
    const Speaker* s = net_.Find(device);
    if (s == nullptr) return std::nullopt;
    return *s;
}

// The edit runs under the mutex, so it must not call back into the simulator.
void Simulator::Change(const std::function<void(Network&)>& edit) {
    std::lock_guard<std::mutex> lock(mu_);
    edit(net_);
}

Counters Simulator::Stats() const {
    std::lock_guard<std::mutex> lock(mu_);
    return counters_;
}

std::vector<ReceivedFrame> Simulator::Received() const {
    std::lock_guard<std::mutex> lock(mu_);
    return {received_.begin(), received_.end()};
}

void Simulator::ClearReceived() {
    std::lock_guard<std::mutex> lock(mu_);
    received_.clear();
    receivedSinceClear_ = 0;
}

// Counts frames since the last ClearReceived, good or bad, but not token answers; it is woken by
// the notify at the end of OnEvent.
bool Simulator::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mu_);
    return changed_.wait_for(lock, timeout, [&] { return receivedSinceClear_ >= count; });
}

// The predicate is evaluated under the mutex each time the loop notifies a change, and once at the
// start.
bool Simulator::WaitUntil(const std::function<bool(const Network&, const Counters&)>& done,
                          std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mu_);
    return changed_.wait_for(lock, timeout, [&] { return done(net_, counters_); });
}

// The report goes through SendLocked as a non-reply, so the drop fault never swallows it, though
// the corruption fault may still hit it.
bool Simulator::Knob(int device, int index, int value) {
    std::lock_guard<std::mutex> lock(mu_);
    Bytes report;
    if (!TurnKnob(net_, device, index, value, report)) return false;
    TraceLocked("sim", nullptr, 0, "speaker " + std::to_string(device) + " changes word " + std::to_string(index) + " itself");
    SendLocked(report, false);
    Wake();
    return true;
}

void Simulator::DropReplies(uint32_t count) {
    std::lock_guard<std::mutex> lock(mu_);
    dropNext_ = count;
}

void Simulator::SetCorruptRate(double rate) {
    std::lock_guard<std::mutex> lock(mu_);
    // A rate of 0.25 corrupts about one outgoing frame in four; values outside 0..1 are clamped.
    corruptRate_ = std::clamp(rate, 0.0, 1.0);
}

void Simulator::SetSilence(bool on) {
    std::lock_guard<std::mutex> lock(mu_);
    silence_ = on;
    TraceLocked("sim", nullptr, 0, on ? "tokens stopped (fault)" : "tokens resumed");
}

// Draws random bytes until count of them pass IsNoiseByte, so the host receives exactly count
// noise bytes; the queue limit may still drop them all.
void Simulator::SendNoise(uint32_t count) {
    std::lock_guard<std::mutex> lock(mu_);
    Bytes noise;
    while (noise.size() < count) {
        const auto b = static_cast<uint8_t>(rng_() & 0xFF);
        if (IsNoiseByte(b)) noise.push_back(b);
    }
    counters_.noiseBytes += count;
    TraceLocked("sim>host", noise.data(), noise.size(), "noise (fault)");
    EnqueueLocked(noise.data(), noise.size());
    Wake();
}

void Simulator::Vanish() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        vanishRequested_ = true;
    }
    Wake();
}

bool Simulator::Vanished() const {
    std::lock_guard<std::mutex> lock(mu_);
    return vanished_;
}

void Simulator::SetPacing(bool on) {
    std::lock_guard<std::mutex> lock(mu_);
    opt_.pacing = on;
}

void Simulator::SetTokenPeriod(uint32_t ms) {
    std::lock_guard<std::mutex> lock(mu_);
    // Zero is raised to 1 ms. The loop reads the period on every pass, so it applies from the next
    // token scheduled.
    opt_.tokenPeriodMs = std::max<uint32_t>(ms, 1);
    Wake();
}

// ---- serving thread -----------------------------------------------------------

void Simulator::Wake() const {
    // A failed or short write is ignored: each wake only has to make the eventfd readable.
    const int fd = wake_.load();
    if (fd < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
}

double Simulator::Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

void Simulator::TraceLocked(const char* direction, const uint8_t* bytes, std::size_t n, const std::string& what) {
    trace_.Write(Seconds(), direction, bytes, n, what);
}

// Bytes are kept only while a host holds the device and the port has not vanished; otherwise they
// only add to bytesLost.
void Simulator::EnqueueLocked(const uint8_t* bytes, std::size_t n) {
    if (!hostConnected_ || vanished_ || out_.size() + n > kMaxPendingOut) {
        counters_.bytesLost += n;
        return;
    }
    out_.insert(out_.end(), bytes, bytes + n);
}

void Simulator::SendLocked(const Bytes& frame, bool reply) {
    std::string what = DescribeFrame(frame.data(), frame.size());
    // Only replies are dropped; each dropped reply uses up one of the count set by DropReplies.
    if (reply && dropNext_ > 0) {
        --dropNext_;
        ++counters_.repliesDropped;
        TraceLocked("sim", frame.data(), frame.size(), what + " -> not sent (drop fault)");
        return;
    }
    Bytes out = frame;
    if (corruptRate_ > 0 && std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < corruptRate_) {
        // The byte before the closing 0xF7 is the checksum. Adding 1 within 7 bits always changes
        // it, for example 0x7F becomes 0x00.
        out[out.size() - 2] = static_cast<uint8_t>((out[out.size() - 2] + 1) & 0x7F);
        ++counters_.checksumsCorrupted;
        what += " (checksum corrupted by fault)";
    }
    if (!hostConnected_) what += " (nobody has the port open)";
    ++counters_.framesOut;
    TraceLocked("sim>host", out.data(), out.size(), what);
    EnqueueLocked(out.data(), out.size());
}

void Simulator::OnEvent(const HostEvent& ev) {
    const uint8_t* b = ev.bytes.data();
    const std::size_t n = ev.bytes.size();
    // A token answer carries an id in b[1] and echoes a token byte in b[2]. It is a mismatch when
    // that byte differs from the last token sent, and it is never stored among received frames.
    if (ev.kind == HostEvent::Kind::kTokenAnswer) {
        ++counters_.tokenAnswers;
        counters_.lastAnswerId = b[1];
        counters_.lastAnswerToken = b[2];
        if (b[2] != tokenByte_) ++counters_.tokenAnswersMismatched;
        if (opt_.traceTokens) TraceLocked("host>sim", b, n, "token answer id=" + std::to_string(b[1]));
        changed_.notify_all();
        return;
    }
    ReceivedFrame rec;
    rec.seconds = Seconds();
    rec.bytes = ev.bytes;
    rec.good = ev.kind == HostEvent::Kind::kFrame;
    std::vector<Bytes> replies;
    if (rec.good) {
        ++counters_.framesIn;
        const Outcome outcome = Respond(net_, b, n, replies);
        rec.handled = outcome.handled;
        rec.note = outcome.note;
        if (!outcome.handled) ++counters_.ignoredFrames;
        TraceLocked("host>sim", b, n, DescribeFrame(b, n) + (outcome.handled ? "" : " -> ignored: " + outcome.note));
    } else {
        ++counters_.badFrames;
        rec.note = ev.why;
        TraceLocked("host>sim", b, n, std::string("dropped: ") + ev.why);
    }
    received_.push_back(std::move(rec));
    if (received_.size() > kReceivedKept) received_.pop_front();
    ++receivedSinceClear_;
    // Replies are queued only after the frame is recorded, in the order Respond produced them.
    for (const auto& r : replies) SendLocked(r, true);
    changed_.notify_all();
}

void Simulator::CountHostOpens() {
    // The buffer is aligned for inotify_event; each event is still copied out before it is read.
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t got = read(watch_, buf, sizeof buf);
        // The watch is non-blocking, so the loop ends when no events are left.
        if (got <= 0) return;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event ev;
            std::memcpy(&ev, buf + at, sizeof ev);
            if (ev.mask & IN_OPEN) ++hostOpens_;
            // The count never goes below zero, even if a close arrives without a matching open.
            if ((ev.mask & IN_CLOSE) && hostOpens_ > 0) --hostOpens_;
            // Each event is followed by ev.len bytes of name, which the next offset skips.
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev.len);
        }
    }
}

void Simulator::CloseOwnEnd() {
    if (slave_ >= 0) close(slave_);
    if (watch_ >= 0) close(watch_);
    slave_ = watch_ = -1;
    hostOpens_ = 0;
}

// Reads what the host sent; false when no host has the device open.
bool Simulator::ReadHost(int fd) {
    uint8_t buf[4096];
    for (;;) {
        const ssize_t got = read(fd, buf, sizeof buf);
        if (got > 0) {
            // The lock is taken for each read chunk, so Feed and OnEvent see the network and
            // counters in the same state as the other threads.
            std::lock_guard<std::mutex> lock(mu_);
            HostEvent ev;
            for (ssize_t i = 0; i < got; ++i)
                if (reader_.Feed(buf[i], ev)) OnEvent(ev);
            // The reader's stray count replaces the counter rather than adding to it, since the
            // reader keeps the running total.
            counters_.strayBytes = reader_.StrayBytes();
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        return false;  // EIO: the last host closed the device
    }
}

// Each pass copies the settings under the lock, notes hosts arriving and leaving, reads input,
// sends a token when one is due, writes what the line allows, and then sleeps until the next thing
// to do.
void Simulator::Loop() {
    auto nextToken = Clock::now();
    auto lineFree = Clock::now();
    for (;;) {
        int fd = -1;
        bool pacing = true;
        std::chrono::nanoseconds perByte{0};
        auto period = std::chrono::milliseconds(40);
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (stop_) break;
            // Closing both ends makes the device disappear for the host; the fd < 0 branch then
            // idles on the wake descriptor until Stop.
            if (vanishRequested_ && !vanished_) {
                close(master_);
                master_ = -1;
                CloseOwnEnd();
                vanished_ = true;
                hostConnected_ = false;
                out_.clear();
                TraceLocked("sim", nullptr, 0, "port closed (vanish fault)");
                changed_.notify_all();
            }
            fd = master_;
            pacing = opt_.pacing;
            // 1920 bytes per second gives 520833 ns a byte; a setting of zero is treated as 1.
            perByte = std::chrono::nanoseconds(1000000000 / std::max<uint32_t>(opt_.bytesPerSecond, 1));
            period = std::chrono::milliseconds(opt_.tokenPeriodMs);
        }
        pollfd wakeOnly{wake_, POLLIN, 0};
        if (fd < 0) {
            poll(&wakeOnly, 1, static_cast<int>(kIdleWait.count()));
            uint64_t drained;
            [[maybe_unused]] const ssize_t r = read(wake_, &drained, sizeof drained);
            continue;
        }

        // Is a host there? The watch counts the files hosts hold open.
        auto noteHost = [&](bool connected) {
            std::lock_guard<std::mutex> lock(mu_);
            if (connected == hostConnected_) return;
            hostConnected_ = connected;
            reader_ = HostReader{};
            counters_.bytesLost += out_.size();
            out_.clear();
            // Nothing meant for one host reaches the next. A host that went
            // away, even killed, leaves no exclusive mode behind, as the
            // last close of a real adapter does.
            tcflush(slave_, TCIFLUSH);
            if (!connected) ioctl(slave_, TIOCNXCL);
            TraceLocked("sim", nullptr, 0, connected ? "host opened the port" : "host closed the port");
            if (connected) nextToken = Clock::now() + period;
            changed_.notify_all();
        };
        // A new host is noted before its first bytes are read, so that the
        // replies to them are not dropped as meant for an earlier host.
        CountHostOpens();
        const bool connected = hostOpens_ > 0;
        noteHost(connected);
        pollfd probe{fd, POLLIN, 0};
        poll(&probe, 1, 0);
        if (probe.revents & POLLIN) ReadHost(fd);
        // With no host the loop only idles, waking on a wake signal, a watch event or the 100 ms
        // limit, so no tokens are sent and nothing is written.
        if (!connected) {
            pollfd idle[2] = {{wake_, POLLIN, 0}, {watch_, POLLIN, 0}};
            poll(idle, 2, static_cast<int>(kIdleWait.count()));
            uint64_t drained;
            [[maybe_unused]] const ssize_t r = read(wake_, &drained, sizeof drained);
            continue;
        }

        auto now = Clock::now();
        std::size_t pending = 0;
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (now >= nextToken) {
                const Speaker* master = net_.Find(0);
                // Tokens go out only while silence is off, device 0 exists and runs in normal
                // mode, and the queue is short, so a token never waits behind a long backlog.
                if (!silence_ && master && master->mode == RunMode::kNormal && out_.size() <= kTokenRoom) {
                    // The token byte cycles through 1..127 and then 0, staying a 7-bit data byte.
                    tokenByte_ = static_cast<uint8_t>((tokenByte_ + 1) & 0x7F);
                    const uint8_t token[3] = {fr::kTokenStart, 0x00, tokenByte_};
                    ++counters_.tokensSent;
                    if (opt_.traceTokens) TraceLocked("sim>host", token, 3, "token");
                    EnqueueLocked(token, 3);
                }
                nextToken += period;
                // After a long stall the schedule restarts one period from now instead of sending
                // a burst of overdue tokens.
                if (nextToken < now) nextToken = now + period;
            }
            pending = out_.size();
        }

        // Write what the line may carry now.
        if (pending > 0 && (!pacing || now >= lineFree)) {
            Bytes chunk;
            {
                std::lock_guard<std::mutex> lock(mu_);
                // Without pacing the whole queue is written at once; with pacing at most 8 bytes
                // go out per step.
                const std::size_t k = pacing ? std::min(out_.size(), kPacedChunk) : out_.size();
                chunk.assign(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(k));
            }
            // The write happens outside the lock. Only this thread removes bytes from the queue,
            // while others only append, so the copied bytes are still at its front when the erase
            // runs.
            const ssize_t wrote = write(fd, chunk.data(), chunk.size());
            if (wrote > 0) {
                std::lock_guard<std::mutex> lock(mu_);
                // Only the bytes actually written are removed; a partial write leaves the rest for
                // a later pass.
                out_.erase(out_.begin(), out_.begin() + wrote);
                counters_.bytesOut += static_cast<uint64_t>(wrote);
                pending = out_.size();
                // A late wake gets at most 5 ms of catch-up: if lineFree is 20 ms old, the base
                // becomes now minus 5 ms, and 8 bytes at 520833 ns each move it to about 0.83 ms
                // before now.
                if (pacing) lineFree = std::max(lineFree, now - kPaceSlack) + perByte * wrote;
            }
        }

        // Sleep until the next token, the next paced write or the host.
        now = Clock::now();
        auto until = std::min(nextToken, now + kIdleWait);
        bool wantWrite = false;
        // A paced line that is still busy sets the wake-up time; otherwise the loop waits for the
        // descriptor to take more bytes.
        if (pending > 0) {
            if (pacing && lineFree > now)
                until = std::min(until, lineFree);
            else
                wantWrite = true;
        }
        pollfd fds[3] = {{wake_, POLLIN, 0},
                         {fd, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
                         {watch_, POLLIN, 0}};
        const timespec timeout = Timeout(until - now);
        // The watch descriptor is polled too, so a host opening or closing the device ends the
        // sleep at once.
        ppoll(fds, 3, &timeout, nullptr);
        if (fds[0].revents & POLLIN) {
            uint64_t drained;
            [[maybe_unused]] const ssize_t r = read(wake_, &drained, sizeof drained);
        }
    }
}

}  // namespace nym::sim
