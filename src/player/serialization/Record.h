#pragma once
// Record: the polymorphic base of every stored record class (chapter scripts, story index, scene
// descriptions, service records). A record class names its RecordType (full type name, members in
// stored order, constructor) through SCENARA_RECORD; the serializer reads and writes members only
// through that description.
//
// Ownership: records are held by std::shared_ptr; lists and maps own their elements.
// Thread: records are plain data; the registry behind them is filled once and then only read.
// Process-wide (depth_): how deep the reader on this thread is in making records; no story state.

namespace Scenara::Player {

class RecordType;

class Record {
 public:
  virtual ~Record() = default;
  virtual const RecordType& GetRecordType() const = 0;

 protected:
  Record() = default;
  Record(const Record&) = default;
  Record& operator=(const Record&) = default;
};

// Records made for reading. While a reader makes a record whose stored members it assigns next,
// members whose default is costly to make (a fresh random id) start absent, and the reader gives
// them their default only when the data does not set them (RecordDefinition::DefaultWhenNotRead).
// A member initialiser asks Active() to tell which of the two it is making.
class RecordReading {
 public:
  static bool Active() { return depth_ > 0; }
  class Scope {
   public:
    Scope() { ++depth_; }
    ~Scope() { --depth_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

 private:
  static inline thread_local int depth_ = 0;
};

}  // namespace Scenara::Player

// Declares the class's RecordType accessor. Place it in the public part of every concrete or
// abstract record class; define `const RecordType& Class::StaticType()` in a .cpp with
// RecordDefinition (see RecordType.h).
#define SCENARA_RECORD(Class)                                                                  \
 public:                                                                                       \
  static const ::Scenara::Player::RecordType& StaticType();                                    \
  const ::Scenara::Player::RecordType& GetRecordType() const override { return StaticType(); }
