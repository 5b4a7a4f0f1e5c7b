#pragma once
// Tool charges kept in the store for the next board: a pickup's video that ends after its board is
// gone (the puzzle was left while it played) still pays its charge, into an int key per tool
// ("BankedToolCharges.Magnet", ...). The next board takes them at start-up on top of its initial
// charges, each tool up to BrickManager::kMaxToolCount; what does not fit stays for a later board.
namespace capy {

class BrickManager;
enum class ToolKind;

// Store key of the banked charges of `kind`.
const char* BankedToolChargeKey(ToolKind kind);
// The tool's name in log lines: "磁铁", "洗牌", "清除", "翻转".
const char* ToolName(ToolKind kind);
// One more banked charge of `kind`, committed at once; false when there is no store or the commit
// did not reach the disk.
bool BankToolCharge(ToolKind kind);
// Moves banked charges into `board`'s charges, in one commit, and logs each tool taken; answers how
// many charges were taken. Without a store nothing is read.
int TakeBankedToolCharges(BrickManager& board);

}  // namespace capy
