#pragma once
// Orders a call that another thread queues to the window's thread after
// everything that thread did before queueing it, and, for a blocking call,
// the caller's next steps after the call. Qt's event queue gives that order
// with locks of its own, which ThreadSanitizer cannot see unless Qt itself is
// built with it; it is told here instead. Nothing happens in other builds.
//
// Carried as the last member of the one struct a queued lambda captures, so
// the copy in Qt's call object is made after every other byte of it.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define TOLVARO_HAND_OVER_TOLD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#include <sanitizer/tsan_interface.h>
#define TOLVARO_HAND_OVER_TOLD 1
#endif
#endif

class HandOver {
 public:
  HandOver() : key_(this) {}
  // A copy is announced at its own address, which the taking side can name
  // without reading anything the handing side wrote.
  HandOver(const HandOver& other) : key_(other.key_) { release(this); }
  HandOver(HandOver&& other) noexcept : key_(other.key_) { release(this); }
  HandOver& operator=(const HandOver&) = delete;
  // Qt may drop a call whose receiver has gone: its parts are freed then.
  ~HandOver() { acquire(this); }

  // Runs the queued work on the receiving thread, in order with both sides:
  // this copy (which Qt may free on the handing thread) and the handing
  // side's original object learn when it is done.
  template <class Work>
  void run(Work&& work) const {
    acquire(this);
    work();
    const void* original = key_;
    release(this);
    release(original);
  }
  // On the handing side (the original object), after the last byte it wrote
  // for the other side, and once the other side is done with its work.
  void post() const { release(this); }
  void take() const { acquire(this); }

 private:
#if defined(TOLVARO_HAND_OVER_TOLD)
  static void release(const void* key) { __tsan_release(const_cast<void*>(key)); }
  static void acquire(const void* key) { __tsan_acquire(const_cast<void*>(key)); }
#else
  static void release(const void*) {}
  static void acquire(const void*) {}
#endif

  const void* key_;  // the original object: the one address both sides name
};
