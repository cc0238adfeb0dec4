object MainForm: TMainForm
  Left = 336
  Top = 254
  Width = 831
  Height = 645
  Caption = 'Setup'
  Color = clWhite
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  object BoardImage1: TBoardImage
    Left = 166
    Top = 130
    Width = 600
    Height = 264
    AutoSize = False
    Stretch = True
    Picture.Data = @BOARD_PICTURE@
  end
end
