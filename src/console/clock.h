// The clock seam: local seconds since midnight and sleeping. Tests use the
// virtual clock, which jumps forward when the program sleeps.
#pragma once

namespace telidx::console {

class Clock {
  public:
    virtual ~Clock() = default;
    // Local time of day in seconds, with fractions: 0 <= s < 86400.
    virtual double secondsSinceMidnight() = 0;
    // Sleeps in the operating system (never spins); may return early when a
    // signal arrives.
    virtual void sleep(double seconds) = 0;
};

class SystemClock final : public Clock {
  public:
    double secondsSinceMidnight() override;
    void sleep(double seconds) override;
};

class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(double start = 12 * 3600.0) : now_(start) {}
    double secondsSinceMidnight() override { return now_; }
    // Advances the time, wrapping at midnight.
    void sleep(double seconds) override;
    void advance(double seconds) { sleep(seconds); }
    double totalSlept() const { return slept_; }

  private:
    double now_;
    double slept_ = 0;
};

}  // namespace telidx::console
