#pragma once
// The field, field update and table-of-contents workers. Arguments by
// operation code (pointers to the values; nullptr where optional):
//   okEditField               TField*, std::string* new instruction (a bookmark's name)
//   okInsertField             uint8_t* type, std::string* argument or nullptr, TField** out or nullptr
//   okUpdateFields            TCompoundFragment* or nullptr, TFragment* or nullptr, TFieldTypeSet* or
//                             nullptr (the default set); all nullptr: the selection, else main text and notes
//   okFieldsToText            std::vector<TField*>* fields, or nullptr: the fields of the selection
//   okInsertTableOfContents   TTocRequest*, int32_t* out entry count or nullptr
//   okRemoveTableOfContents   TField* table of contents, or nullptr: the one at the caret
void InstallFieldWorkers();
