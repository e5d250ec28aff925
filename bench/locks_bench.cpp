// What the program's one lock idiom costs under Wine with the static runtime: std::mutex and
// std::condition_variable (winpthreads) beside the platform's own critical section, slim reader/writer lock
// and events.
//   locks_bench RUNS   prints "NAME VALUE" lines, medians of RUNS:
//   mutex, critical-section, srw   nanoseconds per uncontended lock and unlock
//   contended-mutex, contended-critical-section   nanoseconds per lock and unlock with two threads taking
//            turns at one lock (each checks the other's count afterwards)
//   wake-condition-variable, wake-event   microseconds per round trip of two threads waking each other
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kLocks = 2000000;
constexpr int kContendedLocks = 200000;
constexpr int kRoundTrips = 5000;

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <class Work> double Seconds(Work work) {
    double start = Now();
    work();
    return Now() - start;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

volatile long sink;

double MutexNs() {
    std::mutex lock;
    return Seconds([&] {
               for (int i = 0; i < kLocks; ++i) {
                   std::lock_guard<std::mutex> guard(lock);
                   sink = sink + 1;
               }
           }) *
           1e9 / kLocks;
}

double CriticalSectionNs() {
    CRITICAL_SECTION lock;
    InitializeCriticalSection(&lock);
    double seconds = Seconds([&] {
        for (int i = 0; i < kLocks; ++i) {
            EnterCriticalSection(&lock);
            sink = sink + 1;
            LeaveCriticalSection(&lock);
        }
    });
    DeleteCriticalSection(&lock);
    return seconds * 1e9 / kLocks;
}

double SrwNs() {
    SRWLOCK lock = SRWLOCK_INIT;
    return Seconds([&] {
               for (int i = 0; i < kLocks; ++i) {
                   AcquireSRWLockExclusive(&lock);
                   sink = sink + 1;
                   ReleaseSRWLockExclusive(&lock);
               }
           }) *
           1e9 / kLocks;
}

// Two threads incrementing one counter under the lock: the total shows that the lock excludes.
template <class Lock, class Unlock> double Contended(Lock lock, Unlock unlock, bool* exact) {
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < kContendedLocks; ++i) {
            lock();
            ++counter;
            unlock();
        }
    };
    double seconds = Seconds([&] {
        std::thread other(work);
        work();
        other.join();
    });
    *exact = *exact && counter == 2L * kContendedLocks;
    return seconds * 1e9 / (2.0 * kContendedLocks);
}

double WakeConditionVariableUs() {
    std::mutex lock;
    std::condition_variable changed;
    int turn = 0;
    auto play = [&](int me) {
        for (int i = 0; i < kRoundTrips; ++i) {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return turn == me; });
            turn = 1 - me;
            changed.notify_all();
        }
    };
    return Seconds([&] {
               std::thread other(play, 1);
               play(0);
               other.join();
           }) *
           1e6 / kRoundTrips;
}

double WakeEventUs() {
    HANDLE events[2] = {CreateEventW(nullptr, FALSE, TRUE, nullptr), CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    auto play = [&](int me) {
        for (int i = 0; i < kRoundTrips; ++i) {
            WaitForSingleObject(events[me], INFINITE);
            SetEvent(events[1 - me]);
        }
    };
    double seconds = Seconds([&] {
        std::thread other(play, 1);
        play(0);
        other.join();
    });
    CloseHandle(events[0]);
    CloseHandle(events[1]);
    return seconds * 1e6 / kRoundTrips;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    std::vector<double> mutex, section, srw, contendedMutex, contendedSection, wakeCv, wakeEvent;
    bool exact = true;
    for (int k = 0; k < runs; ++k) {
        mutex.push_back(MutexNs());
        section.push_back(CriticalSectionNs());
        srw.push_back(SrwNs());
        std::mutex m;
        contendedMutex.push_back(Contended([&] { m.lock(); }, [&] { m.unlock(); }, &exact));
        CRITICAL_SECTION cs;
        InitializeCriticalSection(&cs);
        contendedSection.push_back(
            Contended([&] { EnterCriticalSection(&cs); }, [&] { LeaveCriticalSection(&cs); }, &exact));
        DeleteCriticalSection(&cs);
        wakeCv.push_back(WakeConditionVariableUs());
        wakeEvent.push_back(WakeEventUs());
    }
    if (!exact) {
        std::puts("a lock let two threads in at once");
        return 1;
    }
    std::printf("mutex %.1f\ncritical-section %.1f\nsrw %.1f\n", Median(mutex), Median(section), Median(srw));
    std::printf("contended-mutex %.1f\ncontended-critical-section %.1f\n", Median(contendedMutex),
                Median(contendedSection));
    std::printf("wake-condition-variable %.1f\nwake-event %.1f\n", Median(wakeCv), Median(wakeEvent));
    return 0;
}
