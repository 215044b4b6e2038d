-- A first guide task for new users, as the stand-in pet server sends it ("task FILE TITLE" on its input).
-- Each entry names one guide step in call form. Arguments end at an ASCII comma or a closing parenthesis,
-- even inside quotes, so the texts use full-width punctuation.
task = {
    "Start()",
    "ShowRectangle2D()",
    "ShowMessage('<p>双击你的狗狗，和它打个招呼吧！</p>')",
    "PetDoubleClick()",
    "HideRectangle2D()",
    "ShowMessage('<p>把鼠标停在狗狗身上，快捷栏就会出现。</p>')",
    "ShowShortcut()",
    "FlashShortcut('主食')",
    "Finish('<p>做得好！狗狗吃饱了。</p>')",
}
