#include "forms/ZW_ZCFZB_DYForm.h"

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

// The dialog has a fixed size: the account-list and formula columns are wide enough for the
// longest installed lines ("1201,1211,1243,4101", "H1+H2+H3+H4-H5+H6+H7+H8+H9") to show whole.
TFormZW_ZCFZB_DY::TFormZW_ZCFZB_DY(QWidget *owner)
    : StatementDefinitionDialog(owner, QStringLiteral("TFormZW_ZCFZB_DY"), S("资产负债表定义"), QStringLiteral("GG_ZCFZB"),
                                {{"KMBM1", S("资产类|科目编码"), 160, true},
                                 {"KMMC1", S("资产类|科目名称"), 140},
                                 {"HC1", S("资产类|行次"), 44},
                                 {"GS1", S("资产类|计算公式"), 260},
                                 {"KMBM2", S("负债及所有者权益类|科目编码"), 160, true},
                                 {"KMMC2", S("负债及所有者权益类|科目名称"), 140},
                                 {"HC2", S("负债及所有者权益类|行次"), 44},
                                 {"GS2", S("负债及所有者权益类|计算公式"), 260}})
{
}
