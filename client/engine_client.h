// The engine client module: the installation check and one call per engine request function 0-42.
//
// Each call takes its inputs by value and its outputs by reference, in the engine's client order,
// builds the request frame from 16-bit variables and strings of its own, raises INT F5h and copies
// the outputs back. Record numbers and counts are 16-bit unsigned at this interface; segments are
// paragraph addresses of far memory (far_memory.h) whose offset 0 the engine uses. When no engine
// is resident, INT F5h does nothing and the outputs keep the values they had.
//
// Text outputs overwrite the existing characters of the caller's string and never change its length:
// pass 10 characters for a memo block number.
#pragma once

#include <cstdint>
#include <string>

namespace kv::pc {
class Machine;
}

namespace kv::client {

using pc::Machine;

// 1 when INT F5h points behind the signature "GJ58", else 0.
int engine_installed(Machine& pc);

void RemoveEngine(Machine& pc);
void SetRecordBuffer(Machine& pc, int16_t& status, int16_t slot, uint16_t segment);
void OpenDataFile(Machine& pc, int16_t& status, int16_t slot, const std::string& name);
void GetErrorLocation(Machine& pc, uint16_t& location);
void CloseDataFile(Machine& pc, int16_t& status, int16_t slot);
void GetRecordCount(Machine& pc, int16_t& status, int16_t slot, uint16_t& count);
void GetFileStructure(Machine& pc, int16_t& status, int16_t slot, uint16_t segment, int16_t& record_length,
                      int16_t& field_count);
void ReadRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record, int16_t& deleted);
void SetKeyBuffer(Machine& pc, int16_t& status, int16_t index_slot, uint16_t segment);
void DeleteRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record);
void RecallRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record);
void OpenIndex(Machine& pc, int16_t& status, int16_t index_slot, const std::string& name);
void CloseIndex(Machine& pc, int16_t& status, int16_t index_slot);
void IndexTop(Machine& pc, int16_t& status, int16_t index_slot);
void IndexBottom(Machine& pc, int16_t& status, int16_t index_slot);
void GetIndexInfo(Machine& pc, int16_t& status, int16_t index_slot, uint16_t segment, int16_t& key_type,
                  int16_t& key_length);
void NextKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t& record);
void PreviousKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t& record);
void FindKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t& record);
void ReadNextRecord(Machine& pc, int16_t& status, int16_t slot, int16_t index_slot, int16_t& deleted);
void ReadPreviousRecord(Machine& pc, int16_t& status, int16_t slot, int16_t index_slot, int16_t& deleted);
void ReadFoundRecord(Machine& pc, int16_t& status, int16_t slot, int16_t index_slot, int16_t& deleted);
void GetCurrentKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t& record);
void SetExactCompare(Machine& pc, int16_t index_slot, int16_t flag);
void InsertRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record);
void WriteRecordByKey(Machine& pc, int16_t& status, int16_t slot, int16_t index_slot);
void WriteRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record);
void AddKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t record);
void DeleteKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t record);
// A whole new index at once: CollectKeys takes `count` entries at segment:0, each a record number (4
// bytes, little-endian) and a key of the index's key length; BuildFromKeys sorts them (equal keys in
// the order they came) and writes the tree of the empty index in one pass.
void CollectKeys(Machine& pc, int16_t& status, int16_t index_slot, uint16_t segment, uint16_t count);
void BuildFromKeys(Machine& pc, int16_t& status, int16_t index_slot);
void CreateDataFile(Machine& pc, int16_t& status, int16_t slot, const std::string& name, uint16_t segment,
                    int16_t field_count);
void CreateIndex(Machine& pc, int16_t& status, const std::string& name, const std::string& expression,
                 int16_t key_length, int16_t key_type);
void RemoveRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record);
void FlushDataFile(Machine& pc, int16_t& status, int16_t slot);
void FlushIndex(Machine& pc, int16_t& status, int16_t index_slot);
void GetDosError(Machine& pc, int16_t& dos_error);
void GetErrorCode(Machine& pc, uint16_t& code);
void FindKeyEntry(Machine& pc, int16_t& status, int16_t index_slot, uint16_t record);
void OpenMemoFile(Machine& pc, int16_t& status, int16_t memo_slot, const std::string& name);
void CloseMemoFile(Machine& pc, int16_t& status, int16_t memo_slot);
void ReadMemo(Machine& pc, int16_t& status, int16_t memo_slot, const std::string& block_number);
void WriteMemo(Machine& pc, int16_t& status, int16_t memo_slot, std::string& block_number);
void CreateMemoFile(Machine& pc, int16_t& status, const std::string& name);
void SetMemoBuffer(Machine& pc, int16_t& status, int16_t memo_slot, uint16_t segment);

}  // namespace kv::client
