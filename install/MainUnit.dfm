object MainForm: TMainForm
  Left = 200
  Top = 120
  ClientWidth = 392
  ClientHeight = 115
  Caption = 'MainForm'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnCreate = FormCreate
  object HeadLabel: TLabel
    Left = 0
    Top = 0
    Width = 392
    Height = 57
    Align = alTop
    Alignment = taCenter
    AutoSize = False
    Layout = tlCenter
  end
  object PathPanel: TPanel
    Left = 0
    Top = 57
    Width = 392
    Height = 25
    Align = alTop
    Alignment = taLeftJustify
    BevelOuter = bvLowered
    TabOrder = 0
    object ChDestButton: TButton
      Left = 316
      Top = 1
      Width = 75
      Height = 23
      Anchors = [akTop, akRight, akBottom]
      Caption = '&Change...'
      TabOrder = 0
      OnClick = ChDestButtonClick
    end
  end
  object GoPanel: TPanel
    Left = 0
    Top = 90
    Width = 392
    Height = 25
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 1
    object InstallButton: TButton
      Left = 159
      Top = 0
      Width = 75
      Height = 25
      Anchors = [akBottom]
      Caption = 'Install'
      TabOrder = 0
      OnClick = InstallButtonClick
    end
    object OKButton: TButton
      Left = 159
      Top = 0
      Width = 75
      Height = 25
      Anchors = [akBottom]
      Caption = 'OK'
      TabOrder = 1
      Visible = False
      OnClick = OKButtonClick
    end
  end
end
