#include "foundation/storage/OptionKeys.h"

#include <algorithm>
#include <limits>
#include <vector>


namespace {

constexpr int32_t kAnyMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kAnyMax = std::numeric_limits<int32_t>::max();

#define FLD(expr) \
    [](TOptions& o, TOptionsHolderSettings& h) -> TOptionFieldRef { (void)o; (void)h; return &(expr); }

TOptionKey B(const char* section, const char* name, bool def, TOptionFieldAccess field, uint8_t flags = okfNone) {
    return {section, name, oktBool, def ? 1 : 0, 0, 1, nullptr, field, flags};
}
TOptionKey I(const char* section, const char* name, int32_t def, int32_t min, int32_t max,
             TOptionFieldAccess field, uint8_t flags = okfNone) {
    return {section, name, oktInteger, def, min, max, nullptr, field, flags};
}
TOptionKey S(const char* section, const char* name, const char* def, TOptionFieldAccess field,
             uint8_t flags = okfNone) {
    return {section, name, oktString, 0, 0, 0, def, field, flags};
}
TOptionKey L(const char* section, const char* name, const char* def, TOptionFieldAccess field,
             uint8_t flags = okfNone) {
    return {section, name, oktLongString, 0, 0, 0, def, field, flags};
}
TOptionKey EnvDefault(TOptionKey k, TOptionEnvValue f) { k.DefaultFromEnv = f; return k; }
TOptionKey EnvMax(TOptionKey k, TOptionEnvValue f) { k.MaxFromEnv = f; return k; }
TOptionKey EnvText(TOptionKey k, TOptionEnvText f) { k.DefaultTextFromEnv = f; return k; }

// Rows the holder handles itself still name a field for the record's sake;
// this one stands for "no single field".
TOptionFieldRef NoField(TOptions&, TOptionsHolderSettings&) { return static_cast<int32_t*>(nullptr); }

std::string UserNameOf(const TOptionsEnvironment& e) { return e.UserName; }

const char* const kInternal = "Internal";
const char* const kTOC = "Internal\\TOC";
const char* const kEnv = "Internal\\Envelopes";
const char* const kMainWnd = "Internal\\MainWnd";
const char* const kFind = "Internal\\FindReplace";
const char* const kMenus = "Internal\\Menus";

std::vector<TOptionKey> BuildTable() {
    std::vector<TOptionKey> t;
    // Internal
    t.push_back(I(kInternal, "RunCount", 0, 0, kAnyMax, FLD(o.Internal.RunCount), okfCustom));
    t.push_back(I(kInternal, "StyleListViewKind", 0, 0, 1, FLD(o.Internal.StyleListViewKind)));
    t.push_back(I(kInternal, "StyleManViewKind", 1, 0, 1, FLD(o.Internal.StyleManViewKind)));
    t.push_back(I(kInternal, "SectMan_PropCategories", 255, 0, 255, FLD(o.Internal.SectMan_PropCategories)));
    t.push_back(I(kInternal, "OpenDocDlgFilter", 8, 1, 9, FLD(o.Internal.OpenDocDlgFilter)));
    t.push_back(I(kInternal, "OpenPictDlgFilter", 11, 1, 12, FLD(o.Internal.OpenPictDlgFilter)));
    t.push_back(EnvMax(I(kInternal, "SavePictDlgFilter", 1, 1, 0, FLD(o.Internal.SavePictDlgFilter)),
                       [](const TOptionsEnvironment& e) { return e.PictureSaveFormatCount + 1; }));
    t.push_back(S(kInternal, "InitDir", "", FLD(o.Internal.InitDir), okfCustom | okfStoredPath));
    t.push_back(B(kInternal, "AdviseAtStartUp", true, FLD(o.Internal.AdviseAtStartUp)));
    t.push_back(I(kInternal, "SavePict_Index", 1, 1, 999, FLD(o.Internal.SavePict_Index)));
    t.push_back(I(kInternal, "SavePict_Digits", 3, 1, 10, FLD(o.Internal.SavePict_Digits)));
    t.push_back(S(kInternal, "SavePict_Template", "Picture%s.%s", FLD(o.Internal.SavePict_Template)));
    t.push_back(I(kInternal, "SavePict_Web_Index", 1, 1, 99999, FLD(o.Internal.SavePict_Web_Index)));
    t.push_back(S(kInternal, "InsSymbol_Font", "Symbol", FLD(o.Internal.InsSymbol.Font)));
    t.push_back(I(kInternal, "InsSymbol_Symbol", 32, 32, 65535, FLD(o.Internal.InsSymbol.Symbol)));
    t.push_back(B(kInternal, "InsSymbol_Hex", false, FLD(o.Internal.InsSymbol.Hex)));
    t.push_back(B(kInternal, "InsHLink_RelPaths", true, FLD(o.Internal.InsHLink_RelPaths)));
    t.push_back(I(kInternal, "BkmkSort", 1, 0, 1, FLD(o.Internal.BkmkSort)));
    t.push_back(I(kInternal, "LastFntScaleFactor", 200, 1, 1000, FLD(o.Internal.LastFntScaleFactor)));
    t.push_back(EnvDefault(I(kInternal, "PasteSpec_Fmt", 0, kAnyMin, kAnyMax, FLD(o.Internal.PasteSpec_Fmt)),
                           [](const TOptionsEnvironment& e) { return e.RtfClipboardFormat; }));
    t.push_back(B(kInternal, "ApplyTemplatePreview", true, FLD(o.Internal.ApplyTemplatePreview)));
    t.push_back(S(kInternal, "LastUsedDocTemplate", "", FLD(o.Internal.LastUsedDocTemplate)));
    t.push_back(S(kInternal, "ImportStyles_LastUsedFile", "", FLD(o.Internal.ImportStyles_LastUsedFile)));
    t.push_back(I(kInternal, "HiliteCol", 0x0000FFFF, kAnyMin, kAnyMax, FLD(o.Internal.HiliteCol)));
    t.push_back(I(kInternal, "FontCol", 0x00FF0000, kAnyMin, kAnyMax, FLD(o.Internal.FontCol)));
    t.push_back(EnvDefault(I(kInternal, "LastChkForUpd", 0, 0, kAnyMax, FLD(o.Internal.LastChkForUpd)),
                           [](const TOptionsEnvironment& e) { return e.TodayDayNumber; }));
    t.push_back(B(kInternal, "ChkForUpdts", true, FLD(o.Internal.ChkForUpdts)));
    t.push_back(EnvDefault(I(kInternal, "hlpwnd_x1", 0, kAnyMin, kAnyMax, FLD(o.Internal.hlpwnd_x1)),
                           [](const TOptionsEnvironment& e) { return e.ScreenWidth / 10; }));
    t.push_back(EnvDefault(I(kInternal, "hlpwnd_y1", 0, kAnyMin, kAnyMax, FLD(o.Internal.hlpwnd_y1)),
                           [](const TOptionsEnvironment& e) { return e.ScreenHeight / 18; }));
    t.push_back(EnvDefault(I(kInternal, "hlpwnd_x2", 0, kAnyMin, kAnyMax, FLD(o.Internal.hlpwnd_x2)),
                           [](const TOptionsEnvironment& e) { return e.ScreenWidth * 9 / 10; }));
    t.push_back(EnvDefault(I(kInternal, "hlpwnd_y2", 0, kAnyMin, kAnyMax, FLD(o.Internal.hlpwnd_y2)),
                           [](const TOptionsEnvironment& e) { return e.ScreenHeight * 17 / 18; }));
    t.push_back(B(kInternal, "hlpwnd_max", true, FLD(o.Internal.hlpwnd_max)));
    t.push_back(I(kInternal, "OpenDlgPreview", 1, 0, 3, FLD(o.Internal.OpenDlgPreview)));
    t.push_back(I(kInternal, "TemplateDlgPreview", 2, 0, 3, FLD(o.Internal.TemplateDlgPreview)));
    t.push_back(I(kInternal, "OpenDlgSize", 0x004B004B, 0, 0x005F005F, FLD(o.Internal.OpenDlgSize)));
    t.push_back(S(kInternal, "LastFavSubfolder", "", FLD(o.Internal.LastFavSubfolder)));
    t.push_back(S(kInternal, "SaveSelAs_DefDocFmt", "", FLD(o.Internal.SaveSelAs_DefDocFmt), okfCustom));
    t.push_back(I(kInternal, "DefBulList", 0, 0, kAnyMax, FLD(o.Internal.DefBulList)));
    t.push_back(I(kInternal, "DefNumList", 0, 0, kAnyMax, FLD(o.Internal.DefNumList)));
    t.push_back(I(kInternal, "DefOutlList", 0, 0, kAnyMax, FLD(o.Internal.DefOutlList)));
    t.push_back(B(kInternal, "LstGal_Modified", false, FLD(o.Internal.LstGal_Modified)));
    t.push_back(I(kInternal, "ApplyListDestination", 0, 0, 1, FLD(o.Internal.ApplyListDestination)));
    t.push_back(S(kInternal, "LastBulPic", "", FLD(o.Internal.LastBulPic), okfStoredPath));
    t.push_back(B(kInternal, "FmtPal_ShowDesc", false, FLD(o.Internal.FmtPal_ShowDesc)));
    t.push_back(B(kInternal, "StlPal_ShowDesc", true, FLD(o.Internal.StlPal_ShowDesc)));
    t.push_back(B(kInternal, "NoteKind", false, FLD(o.Internal.NoteKind), okfCustom));
    t.push_back(S(kInternal, "Ftn_CustomMarkFont", "Wingdings", FLD(o.Internal.Ftn_CustomMarkFont)));
    t.push_back(I(kInternal, "Ftn_CustMarkSymb", 61569, 32, 65535, FLD(o.Internal.Ftn_CustMarkSymb)));
    t.push_back(I(kInternal, "Ftn_CustomMarkLang", 0, kAnyMin, kAnyMax, FLD(o.Internal.Ftn_CustomMarkLang)));
    t.push_back(S(kInternal, "OptMsgs", "", NoField, okfCustom));
    t.push_back(B(kInternal, "SideBySide_SyncScroll", true, FLD(o.Internal.SideBySide_SyncScroll)));
    t.push_back(B(kInternal, "SideBySide_Orientation", true, FLD(o.Internal.SideBySide_Orientation)));
    t.push_back(I(kInternal, "SideBySide_Zoom", 100, 10, 500, FLD(o.Internal.SideBySide_Zoom)));
    t.push_back(I(kInternal, "SideBySide_ZoomKind", 2, 0, 4, FLD(o.Internal.SideBySide_ZoomKind)));
    t.push_back(I(kInternal, "NavObjType", 4, 0, 11, FLD(o.Internal.NavObjType)));
    t.push_back(I(kInternal, "OpenDlg_ViewMode", 28715, 28713, 28718, FLD(o.Internal.OpenDlg_ViewMode)));
    t.push_back(B(kMenus, "ShowHotKeys", true, FLD(o.Internal.ShowHotKeys)));
    t.push_back(I(kInternal, "FloatTlbrPos1", kOptionNotSet, kAnyMin, kAnyMax, FLD(h.FloatTlbrPos1), okfCustom));

    // Internal\TOC
    t.push_back(B(kTOC, "PageNum", true, FLD(o.Internal.TOC.PageNum)));
    t.push_back(B(kTOC, "RightAlign", true, FLD(o.Internal.TOC.RightAlign)));
    t.push_back(I(kTOC, "TabLeader", 1, -1, 3, FLD(o.Internal.TOC.TabLeader)));
    t.push_back(I(kTOC, "Levels", 3, 1, 9, FLD(o.Internal.TOC.Levels)));
    t.push_back(B(kTOC, "ShowTitle", true, FLD(o.Internal.TOC.ShowTitle)));
    t.push_back(S(kTOC, "Title", "Table Of Contents", FLD(o.Internal.TOC.Title)));
    t.push_back(S(kTOC, "Template", "", FLD(o.Internal.TOC.Template)));

    // Internal\Envelopes
    t.push_back(S(kEnv, "LastAddrBook", "", FLD(o.Internal.Envelopes.LastAddrBook), okfStoredPath));
    t.push_back(S(kEnv, "LastAddr", "", FLD(o.Internal.Envelopes.LastAddr)));
    t.push_back(S(kEnv, "CSVNames", "", FLD(o.Internal.Envelopes.CSVNames)));
    t.push_back(S(kEnv, "CSVTemplate", "", FLD(o.Internal.Envelopes.CSVTemplate)));
    t.push_back(B(kEnv, "OmitRetAddr", false, FLD(o.Internal.Envelopes.OmitRetAddr)));
    t.push_back(S(kEnv, "RetAddr", "", FLD(o.Internal.Envelopes.RetAddr)));
    t.push_back(I(kEnv, "Width", 9360, 1440, 31680, FLD(o.Internal.Envelopes.Width)));
    t.push_back(I(kEnv, "Height", 5220, 1440, 31680, FLD(o.Internal.Envelopes.Height)));
    t.push_back(I(kEnv, "DA_Left", 4000, 0, 8000, FLD(o.Internal.Envelopes.DA_Left)));
    t.push_back(I(kEnv, "DA_Top", 5000, 4000, 8000, FLD(o.Internal.Envelopes.DA_Top)));
    t.push_back(I(kEnv, "RA_Left", 1000, 0, 8000, FLD(o.Internal.Envelopes.RA_Left)));
    t.push_back(I(kEnv, "RA_Top", 1000, 0, 2000, FLD(o.Internal.Envelopes.RA_Top)));
    t.push_back(I(kEnv, "FeedMethod", 5, 0, 5, FLD(o.Internal.Envelopes.FeedMethod)));
    t.push_back(B(kEnv, "FeedFace", false, FLD(o.Internal.Envelopes.FeedFace)));
    t.push_back(L(kEnv, "AddrFont", "", FLD(o.Internal.Envelopes.AddrFont)));

    // Internal\MainWnd
    t.push_back(I(kMainWnd, "State", 2, 0, 2, FLD(h.MainWnd.State), okfCustom));
    t.push_back(EnvDefault(I(kMainWnd, "x", 0, kAnyMin, kAnyMax, FLD(h.MainWnd.x)),
                           [](const TOptionsEnvironment& e) { return e.ScreenWidth / 6; }));
    t.push_back(EnvDefault(I(kMainWnd, "y", 0, kAnyMin, kAnyMax, FLD(h.MainWnd.y)),
                           [](const TOptionsEnvironment& e) { return e.ScreenHeight / 6; }));
    t.push_back(EnvMax(EnvDefault(I(kMainWnd, "cx", 0, 370, 0, FLD(h.MainWnd.cx)),
                                  [](const TOptionsEnvironment& e) { return e.ScreenWidth * 4 / 6; }),
                       [](const TOptionsEnvironment& e) { return e.ScreenWidth; }));
    t.push_back(EnvMax(EnvDefault(I(kMainWnd, "cy", 0, 370, 0, FLD(h.MainWnd.cy)),
                                  [](const TOptionsEnvironment& e) { return e.ScreenHeight * 4 / 6; }),
                       [](const TOptionsEnvironment& e) { return e.ScreenHeight; }));

    // Internal\FindReplace
    t.push_back(I(kFind, "x", kOptionNotSet, kAnyMin, kAnyMax, FLD(h.FindWnd.x)));
    t.push_back(I(kFind, "y", kOptionNotSet, kAnyMin, kAnyMax, FLD(h.FindWnd.y)));
    t.push_back(I(kFind, "Size", 0, 0, 1, FLD(h.FindWnd.Size)));
    t.push_back(I(kFind, "FindTextFlags", 0, 0, 255, FLD(h.FindWnd.FindTextFlags)));
    t.push_back(I(kFind, "StringsToFindW", 0, 0, 30, NoField, okfCustom));
    t.push_back(I(kFind, "StringsToReplaceW", 0, 0, 30, NoField, okfCustom));

    // NewDocParams
    t.push_back(B("NewDocParams", "Maximize", true, FLD(o.Maximize)));
    t.push_back(I("NewDocParams", "ViewMode", 0, 0, 1, FLD(o.ViewMode)));

    // Preview
    t.push_back(I("Preview", "ZoomFactor", 100, 10, 500, FLD(h.PreviewZoom.ZoomFactor)));
    t.push_back(I("Preview", "ZoomKind", 4, 0, 4, FLD(h.PreviewZoom.ZoomKind)));
    t.push_back(B("Preview", "Ruler", true, FLD(h.PreviewViewFlags.Ruler)));
    t.push_back(B("Preview", "VerRuler", true, FLD(h.PreviewViewFlags.VerRuler)));
    t.push_back(I("Preview", "ScrollBars", 2, 0, 3, FLD(h.PreviewViewFlags.ScrollBars)));
    t.push_back(B("Preview", "StatusBar", true, FLD(h.PreviewViewFlags.StatusBar)));
    t.push_back(I("Preview", "MouseMode", 3, 0, 6, FLD(h.PreviewViewFlags.MouseMode)));

    // Long strings directly below the root
    t.push_back(L("", "FontHistory", "Arial||Times New Roman||Verdana", NoField, okfCustom));
    t.push_back(L("", "FavSymbols", "", NoField, okfCustom));

    // General
    t.push_back(B("General", "NewDocAtStartUp", true, FLD(o.General.NewDocAtStartUp)));
    t.push_back(B("General", "AlwaysShowTemplWnd", false, FLD(o.General.AlwaysShowTemplWnd)));
    t.push_back(B("General", "NewDocsContNum", true, FLD(o.General.NewDocsContNum)));
    t.push_back(I("General", "NewDoc_Index", 1, 1, 99, FLD(o.NewDoc_Index)));
    t.push_back(B("General", "FullPaths", false, FLD(o.General.FullPaths)));
    t.push_back(I("General", "DocsToKeep", 10, 0, 30, FLD(o.General.DocsToKeep)));
    t.push_back(EnvDefault(I("General", "Measurements", 0, 0, 4, FLD(o.General.Measurements)),
                           [](const TOptionsEnvironment& e) { return e.MetricLocale ? 0 : 1; }));
    t.push_back(B("General", "FavFonts", false, FLD(o.General.FavFonts)));
    t.push_back(S("General", "FontSizes", "", NoField, okfCustom));
    t.push_back(B("General", "UpdFlds", true, FLD(o.General.UpdFlds)));
    t.push_back(EnvText(S("General", "UsrName", "", FLD(o.General.UsrName)), UserNameOf));

    // DefDocTemplates
    t.push_back(S("DefDocTemplates", "DefDocFmt", "", FLD(o.General.DefDocTemplates.DefDocFmt), okfCustom));
    t.push_back(S("DefDocTemplates", "Template_RTF", "Normal.rtf", FLD(o.General.DefDocTemplates.Template_RTF)));
    t.push_back(S("DefDocTemplates", "Template_DOC", "Normal.rtf", FLD(o.General.DefDocTemplates.Template_DOC)));
    t.push_back(S("DefDocTemplates", "Template_DOCX", "Normal.rtf", FLD(o.General.DefDocTemplates.Template_DOCX)));
    t.push_back(S("DefDocTemplates", "Template_COD", "Normal.rtf", FLD(o.General.DefDocTemplates.Template_COD)));
    t.push_back(S("DefDocTemplates", "Template_TXT", "Plain.rtf", FLD(o.General.DefDocTemplates.Template_TXT)));

    // View
    t.push_back(B("View", "PicPlchld", false, FLD(o.View.PicPlchld)));
    t.push_back(I("View", "SpecSymbTypesEx", 255, 0, 255, FLD(o.View.SpecSymbTypesEx)));
    t.push_back(I("View", "FldShading", 2, 0, 2, FLD(o.View.FldShading)));
    t.push_back(B("View", "DocBar", true, FLD(o.View.DocBar)));
    t.push_back(I("View", "DocBarAlign", 2, 1, 4, FLD(o.View.DocBarAlign)));
    t.push_back(EnvMax(EnvDefault(I("View", "DocBarWidth", 170, 60, 0, FLD(o.View.DocBarWidth)),
                                  [](const TOptionsEnvironment& e) { return std::min(170, e.ScreenWidth / 4); }),
                       [](const TOptionsEnvironment& e) { return e.ScreenWidth / 3; }));
    t.push_back(B("View", "FlatDocBar", true, FLD(o.View.FlatDocBar)));
    t.push_back(B("View", "DocBarFileExts", false, FLD(o.View.DocBarFileExts)));
    t.push_back(I("View", "DocBarRows", 1, 1, 5, FLD(o.View.DocBarRows)));
    t.push_back(EnvDefault(I("View", "SBarPanels", 0x027F, kAnyMin, kAnyMax, FLD(o.View.SBarPanels)),
                           [](const TOptionsEnvironment& e) { return e.ScreenWidth >= 1024 ? 0x1A7F : 0x027F; }));
    t.push_back(B("View", "ControlBoard", false, FLD(o.View.ControlBoard)));
    t.push_back(EnvMax(I("View", "ControlBoardWidth", 172, 172, 0, FLD(o.View.ControlBoardWidth)),
                       [](const TOptionsEnvironment& e) { return std::max(172, e.ScreenWidth / 2); }));
    t.push_back(I("View", "ControlBoardTab", 0, 0, 6, FLD(o.View.ControlBoardTab)));
    t.push_back(I("View", "DocMap_Lvls", 8, 0, 8, FLD(o.View.DocMap_Lvls)));
    t.push_back(I("View", "DocMap_FntSize", 2, 0, 4, FLD(o.View.DocMap_FntSize)));
    t.push_back(I("View", "LstMan_ShowLists", 3, 0, 3, FLD(o.View.LstMan_ShowLists)));
    t.push_back(I("View", "FS_GUI", 128, 0, kAnyMax, FLD(o.View.FS_GUI)));
    t.push_back(B("View", "RareviVize", false, FLD(o.View.RareviVize)));
    t.push_back(B("View", "Draft_WrapToWnd", false, FLD(o.View.Draft_WrapToWnd)));
    t.push_back(B("View", "HideWhiteSpace", false, FLD(o.View.HideWhiteSpace)));
    t.push_back(B("View", "SpecSymbols", false, FLD(o.View.SpecSymbols)));
    t.push_back(B("View", "MarginBorders", false, FLD(o.View.MarginBorders)));
    t.push_back(B("View", "Ruler", true, FLD(h.EditViewFlags.Ruler)));
    t.push_back(B("View", "VerRuler", true, FLD(h.EditViewFlags.VerRuler)));
    t.push_back(I("View", "ScrollBars", 3, 0, 3, FLD(h.EditViewFlags.ScrollBars)));
    t.push_back(B("View", "StatusBar", true, FLD(h.EditViewFlags.StatusBar)));
    t.push_back(I("View", "MouseMode", 0, 0, 0, FLD(h.EditViewFlags.MouseMode), okfWriteOnly));

    // Edit
    t.push_back(B("Edit", "ReplaceSel", true, FLD(o.Edit.ReplaceSel)));
    t.push_back(B("Edit", "Drag&Drop", true, FLD(o.Edit.DragDrop)));
    t.push_back(B("Edit", "GroupUndo", true, FLD(o.Edit.GroupUndo)));
    t.push_back(B("Edit", "UndoAfterSave", true, FLD(o.Edit.UndoAfterSave)));
    t.push_back(B("Edit", "FindWordAtCursor", true, FLD(o.Edit.FindWordAtCursor)));
    t.push_back(B("Edit", "SelWholeWords", true, FLD(o.Edit.SelWholeWords)));
    t.push_back(B("Edit", "WiseCut&Paste", true, FLD(o.Edit.WiseCutPaste)));
    t.push_back(B("Edit", "DiscrVerScroll", false, FLD(o.Edit.DiscrVerScroll)));
    t.push_back(B("Edit", "FmtWithoutSel", true, FLD(o.Edit.FmtWithoutSel)));
    t.push_back(B("Edit", "TreatURLsAsWords", true, FLD(o.Edit.TreatURLsAsWords)));
    t.push_back(B("Edit", "Click&Type", false, FLD(o.Edit.ClickType)));
    t.push_back(B("Edit", "RareviVizeCollectsPlainText", false, FLD(o.Edit.RareviVizeCollectsPlainText)));
    t.push_back(I("Edit", "HLinkULine", 1, kAnyMin, kAnyMax, FLD(o.Edit.HLinkULine)));
    t.push_back(I("Edit", "HLinkColor", 0x00FF0000, kAnyMin, kAnyMax, FLD(o.Edit.HLinkColor)));
    t.push_back(B("Edit", "TabLstLvl", true, FLD(o.Edit.TabLstLvl)));
    t.push_back(B("Edit", "ClprdHstr", true, FLD(o.Edit.ClprdHstr)));
    t.push_back(B("Edit", "ZorizIzid", true, FLD(o.Edit.ZorizIzid)));
    t.push_back(B("Edit", "ZorizIzid_AutoDisabled", false, FLD(o.Edit.ZorizIzid_AutoDisabled)));
    t.push_back(B("Edit", "ZorizIzid_DontCollectEncDoc", true, FLD(o.Edit.ZorizIzid_DontCollectEncDoc)));
    t.push_back(I("Edit", "ZorizIzid_SuggAddedLength", 2, 1, 20, FLD(o.Edit.ZorizIzid_SuggAddedLength)));
    t.push_back(B("Edit", "CtrlClkToFollowHLink", true, FLD(o.Edit.CtrlClkToFollowHLink)));

    // LoadSave
    const char* ls = "LoadSave";
    t.push_back(B(ls, "SuperCmpctSave", true, FLD(o.LoadSave.SuperCmpctSave)));
    t.push_back(B(ls, "GetFileNameFromDoc", true, FLD(o.LoadSave.GetFileNameFromDoc)));
    t.push_back(B(ls, "OfferDocProp", false, FLD(o.LoadSave.OfferDocProp)));
    t.push_back(B(ls, "SaveCaretPos", false, FLD(o.LoadSave.SaveCaretPos)));
    t.push_back(B(ls, "CreateBackup", true, FLD(o.LoadSave.CreateBackup)));
    t.push_back(S(ls, "BackupFolder", "", FLD(h.BackupFolder), okfCustom));
    t.push_back(I(ls, "Backup_MaxFiles", 5, 0, 9, FLD(o.LoadSave.Backup_MaxFiles)));
    t.push_back(B(ls, "Backup_SepFolders", true, FLD(o.LoadSave.Backup_SepFolders)));
    t.push_back(I(ls, "Backup_MinDiff", 2, 0, 16, FLD(o.LoadSave.Backup_MinDiff)));
    t.push_back(I(ls, "Backup_MaxAmount", 100, 1, kAnyMax, FLD(o.LoadSave.Backup_MaxAmount)));
    t.push_back(B(ls, "ReloadDocs", true, FLD(o.LoadSave.ReloadDocs)));
    t.push_back(S(ls, "DocsToReload", "", FLD(o.LoadSave.DocsToReload), okfCustom));
    t.push_back(S(ls, "ReloadDoc_ToActivate", "", FLD(o.LoadSave.ReloadDoc_ToActivate), okfCustom | okfStoredPath));
    t.push_back(I(ls, "AutoSave", 3, 0, 120, FLD(o.LoadSave.AutoSave)));
    t.push_back(B(ls, "UseDocFolder", true, FLD(o.LoadSave.UseDocFolder)));
    t.push_back(S(ls, "DocFolder", "", FLD(o.LoadSave.DocFolder), okfCustom | okfStoredPath));
    t.push_back(I(ls, "ReuseEncPass", 0, 0, 3, FLD(o.LoadSave.ReuseEncPass)));
    t.push_back(B(ls, "OpenHLinksInPlace", false, FLD(o.LoadSave.OpenHLinksInPlace)));
    t.push_back(B(ls, "DnldImgsFromWeb", true, FLD(o.LoadSave.DnldImgsFromWeb)));
    t.push_back(B(ls, "DnldImgsFromWeb_Asked", false, FLD(o.LoadSave.DnldImgsFromWeb_Asked)));
    t.push_back(I(ls, "DnldImgsFromWeb_TimeLimit", 30000, 100, 600000, FLD(o.LoadSave.DnldImgsFromWeb_TimeLimit)));
    t.push_back(B(ls, "EbookSaveMarg", false, FLD(o.LoadSave.EbookSaveMarg)));
    t.push_back(I(ls, "EbookMargUnit", 2, 0, 5, FLD(o.LoadSave.EbookMargUnit)));
    t.push_back(S(ls, "EbookMargL", "0.5", FLD(o.LoadSave.EbookMargL)));
    t.push_back(S(ls, "EbookMargR", "0.5", FLD(o.LoadSave.EbookMargR)));
    t.push_back(S(ls, "EbookMargT", "0.5", FLD(o.LoadSave.EbookMargT)));
    t.push_back(S(ls, "EbookMargB", "0.5", FLD(o.LoadSave.EbookMargB)));
    t.push_back(I(ls, "EbookFntSave", 1, 0, 2, FLD(o.LoadSave.EbookFntSave)));
    t.push_back(S(ls, "EbookFntEmbedEx", "", FLD(o.LoadSave.EbookFntEmbedEx)));
    t.push_back(B(ls, "EbookForceManualLists", false, FLD(o.LoadSave.EbookForceManualLists)));
    t.push_back(B(ls, "EbookNoteContNum", true, FLD(o.LoadSave.EbookNoteContNum)));
    t.push_back(B(ls, "Ebook300KB", true, FLD(o.LoadSave.Ebook300KB)));
    t.push_back(S(ls, "Ebook_LastSavedDoc", "", FLD(o.LoadSave.Ebook_LastSavedDoc)));
    t.push_back(B(ls, "BatConv_InclSubFldrs", false, FLD(o.LoadSave.BatConv_InclSubFldrs)));
    t.push_back(S(ls, "BatConv_DestFmt", "", FLD(o.LoadSave.BatConv_DestFmt)));

    // Print
    t.push_back(B("Print", "Collate", true, FLD(o.Print.Collate)));
    t.push_back(B("Print", "TwoSided", false, FLD(o.Print.TwoSided)));
    t.push_back(S("Print", "PrnDuplexInfoEx", "", FLD(o.Print.PrnDuplexInfoEx)));
    t.push_back(I("Print", "BookletSize", kAnyMax, 4, kAnyMax, FLD(o.Print.BookletSize), okfCustom));
    t.push_back(B("Print", "CutGrid", true, FLD(o.Print.CutGrid)));

    // PageNum
    t.push_back(I("PageNum", "PageNumPos", 1, 0, 1, FLD(o.PageNum.PageNumPos)));
    t.push_back(I("PageNum", "PageNumAlign", 2, 0, 4, FLD(o.PageNum.PageNumAlign)));
    t.push_back(B("PageNum", "1stPage", true, FLD(o.PageNum.FirstPage)));

    // ColorScheme
    t.push_back(S("ColorScheme", "Colors", "", NoField, okfCustom));
    t.push_back(B("ColorScheme", "SmrtClrs", true, FLD(o.ColorScheme.SmrtClrs)));
    t.push_back(S("ColorScheme", "ColPal", "", NoField, okfCustom));
    t.push_back(I("ColorScheme", "MoreCols", 0, 0, 16777215, FLD(o.ColorScheme.MoreCols)));
    t.push_back(S("ColorScheme", "ColDlg_CustCols", "", NoField, okfCustom));
    t.push_back(I("ColorScheme\\UsrSchemes", "Count", 0, 0, kAnyMax, NoField, okfCustom));

    // Spellcheck
    t.push_back(I("Spellcheck", "Flags2", 0x01F0, 0, 0xFFFF, FLD(o.Flags2), okfCustom));

    // Autocorrect
    const char* ac = "Autocorrect";
    t.push_back(B(ac, "AsYouType", true, FLD(o.Autocorrect.AsYouType)));
    t.push_back(B(ac, "IniCaps", true, FLD(o.Autocorrect.IniCaps)));
    t.push_back(B(ac, "CapSent", true, FLD(o.Autocorrect.CapSent)));
    t.push_back(B(ac, "CapsLock", true, FLD(o.Autocorrect.CapsLock)));
    t.push_back(B(ac, "RmvSpcs", true, FLD(o.Autocorrect.RmvSpcs)));
    t.push_back(B(ac, "ReplTxt", true, FLD(o.Autocorrect.ReplTxt)));
    t.push_back(B(ac, "SuperscriptOrdinals", true, FLD(o.Autocorrect.SuperscriptOrdinals)));
    t.push_back(B(ac, "ScriptFract", true, FLD(o.Autocorrect.ScriptFract)));
    t.push_back(B(ac, "FmtURL", true, FLD(o.Autocorrect.FmtURL)));
    t.push_back(S(ac, "FileExts", "", NoField, okfCustom));
    t.push_back(B(ac, "AutoLists", true, FLD(o.Autocorrect.AutoLists)));
    t.push_back(B(ac, "SplChkrAdds", false, FLD(o.Autocorrect.SplChkrAdds)));

    // SaveAsWeb
    t.push_back(S("SaveAsWeb", "KWrds", "", FLD(o.SaveAsWeb.KWrds)));
    t.push_back(EnvText(S("SaveAsWeb", "Author", "", FLD(o.SaveAsWeb.Author)), UserNameOf));
    t.push_back(B("SaveAsWeb", "SepFldr", true, FLD(o.SaveAsWeb.SepFldr)));
    t.push_back(I("SaveAsWeb", "BkClr", kOptionNotSet, kAnyMin, kAnyMax, FLD(o.SaveAsWeb.BkClr)));
    t.push_back(S("SaveAsWeb", "BkImg", "", FLD(o.SaveAsWeb.BkImg), okfStoredPath));
    t.push_back(B("SaveAsWeb", "RestartImgNum", false, FLD(o.SaveAsWeb.RestartImgNum)));
    t.push_back(I("SaveAsWeb", "DefImgFmt", 1, 0, 3, FLD(o.SaveAsWeb.DefImgFmt)));

    // ClipLib
    t.push_back(B("ClipLib", "Thumbnails", true, FLD(o.ClipLib.Thumbnails)));
    t.push_back(S("ClipLib", "RecentClip", "", FLD(o.ClipLib.RecentClip), okfStoredPath));
    t.push_back(B("ClipLib", "Preview", true, FLD(o.ClipLib.Preview)));
    t.push_back(S("ClipLib", "AddTextClip_RecentFolder", "", FLD(o.ClipLib.AddTextClip_RecentFolder)));
    t.push_back(S("ClipLib", "AddGraphicClip_RecentFolder", "Images", FLD(o.ClipLib.AddGraphicClip_RecentFolder)));
    t.push_back(B("ClipLib", "ReplaceAsYouType", false, FLD(o.ClipLib.ReplaceAsYouType)));

    // DateTime: the holder's date/time object keeps these.
    t.push_back(I("DateTime", "LastUsedDateTimeCaseFormat", 0, 0, 4, NoField, okfCustom));
    t.push_back(B("DateTime", "UpdDtTm", false, NoField, okfCustom));
    t.push_back(I("DateTime", "Count", 0, 0, 65535, NoField, okfCustom));

    // OverusedWords
    const char* ow = "OverusedWords";
    t.push_back(I(ow, "x", kOptionNotSet, 0, kAnyMax, FLD(o.OverusedWords.x)));
    t.push_back(I(ow, "y", kOptionNotSet, 0, kAnyMax, FLD(o.OverusedWords.y)));
    t.push_back(I(ow, "MinDistance", 15, 1, 500, FLD(o.OverusedWords.MinDistance)));
    t.push_back(B(ow, "ReportInflected", true, FLD(o.OverusedWords.ReportInflected)));
    t.push_back(B(ow, "ReportHomophones", true, FLD(o.OverusedWords.ReportHomophones)));
    t.push_back(B(ow, "AlphaSort", false, FLD(o.OverusedWords.AlphaSort)));
    t.push_back(B(ow, "BringUnwantedToTop", true, FLD(o.OverusedWords.BringUnwantedToTop)));
    t.push_back(B(ow, "GroupInflected", true, FLD(o.OverusedWords.GroupInflected)));
    t.push_back(B(ow, "ReportNumerals", false, FLD(o.OverusedWords.ReportNumerals)));
    t.push_back(B(ow, "ReportPhrases", true, FLD(o.OverusedWords.ReportPhrases)));
    t.push_back(I(ow, "SentSize", 25, 2, 500, FLD(o.OverusedWords.SentSize)));
    return t;
}

#undef FLD

bool SameTextAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

template <typename T>
T ClampTo(int32_t v) {
    if (v < int32_t(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v > int32_t(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return T(v);
}

const char* const kFileExts[] = {
    "ani", "arj", "asp", "avi", "bak", "bat", "bmp", "cab", "cfg", "cgi", "chm", "cod", "com",
    "css", "cur", "dat", "dll", "doc", "docx", "dot", "drv", "emf", "exe", "gif", "hlp", "htm",
    "html", "ico", "inf", "ini", "jpeg", "jpg", "js", "lnk", "log", "midi", "mp3", "mpeg", "mpg",
    "ocx", "pcx", "pdf", "php", "pif", "pl", "png", "rar", "rtf", "shtml", "tga", "tif", "tiff",
    "tmp", "ttf", "txt", "wav", "wmf", "wmv", "wri", "xls", "xml", "zip",
};
static_assert(std::size(kFileExts) == 62);

const int32_t kFontSizes[] = {16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};

const char* const kDomains[] = {"au", "com", "de", "edu", "fr", "gov", "net", "nz", "org", "tv", "uk"};

} // namespace

std::span<const TOptionKey> OptionKeyTable() {
    static const std::vector<TOptionKey> table = BuildTable();
    return table;
}

const TOptionKey* FindOptionKey(const std::string& section, const std::string& name) {
    for (const TOptionKey& k : OptionKeyTable())
        if (SameTextAscii(k.Section, section) && SameTextAscii(k.Name, name)) return &k;
    return nullptr;
}

int32_t OptionDefault(const TOptionKey& key, const TOptionsEnvironment& env) {
    return key.DefaultFromEnv ? key.DefaultFromEnv(env) : key.Default;
}
int32_t OptionMin(const TOptionKey& key, const TOptionsEnvironment& env) {
    return key.MinFromEnv ? key.MinFromEnv(env) : key.Min;
}
int32_t OptionMax(const TOptionKey& key, const TOptionsEnvironment& env) {
    return key.MaxFromEnv ? key.MaxFromEnv(env) : key.Max;
}
std::string OptionDefaultText(const TOptionKey& key, const TOptionsEnvironment& env) {
    if (key.DefaultTextFromEnv) return key.DefaultTextFromEnv(env);
    return key.DefaultText ? key.DefaultText : "";
}

int32_t GetOptionField(const TOptionFieldRef& ref) {
    return std::visit(
        [](auto* p) -> int32_t {
            using T = std::remove_pointer_t<decltype(p)>;
            if (!p) return 0;
            if constexpr (std::is_same_v<T, std::string>) return 0;
            else return int32_t(*p);
        },
        ref);
}

void SetOptionField(const TOptionFieldRef& ref, int32_t value) {
    std::visit(
        [value](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if (!p) return;
            if constexpr (std::is_same_v<T, std::string>) return;
            else if constexpr (std::is_same_v<T, bool>) *p = value != 0;
            else if constexpr (std::is_same_v<T, int32_t>) *p = value;
            else *p = ClampTo<T>(value);
        },
        ref);
}

std::span<const char* const> DefaultFileExtensions() { return kFileExts; }
std::span<const int32_t> DefaultFontSizes() { return kFontSizes; }
std::span<const char* const> DefaultTopLevelDomains() { return kDomains; }
