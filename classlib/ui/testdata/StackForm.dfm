object StackForm: TStackForm
  Left = 200
  Top = 120
  ClientWidth = 392
  ClientHeight = 115
  Caption = 'Stack'
  Color = clBtnFace
  Font.Height = -16
  object HeadLabel: TLabel
    Left = 0
    Top = 0
    Width = 392
    Height = 57
    Align = alTop
    Alignment = taCenter
    AutoSize = False
    Layout = tlCenter
    Caption = 'Line one'#13#10'Line two'
  end
  object PathPanel: TPanel
    Left = 0
    Top = 57
    Width = 392
    Height = 25
    Align = alTop
    BevelOuter = bvLowered
    TabOrder = 0
    object PathButton: TButton
      Left = 1
      Top = 1
      Width = 310
      Height = 23
      Anchors = [akLeft, akTop, akRight]
      Caption = 'Path'
      TabOrder = 1
    end
    object ChangeButton: TButton
      Left = 316
      Top = 1
      Width = 75
      Height = 23
      Anchors = [akTop, akRight, akBottom]
      Caption = '&Change...'
      TabOrder = 0
      OnClick = ThrowClick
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
    object GoButton: TButton
      Left = 159
      Top = 0
      Width = 75
      Height = 25
      Anchors = [akBottom]
      Caption = 'Go'
      TabOrder = 0
      OnClick = ButtonClick
    end
  end
end
