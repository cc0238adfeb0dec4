object AlignForm: TAlignForm
  Left = 100
  Top = 100
  ClientWidth = 300
  ClientHeight = 200
  Caption = 'Align'
  object Middle: TPanel
    Left = 0
    Top = 50
    Width = 300
    Height = 110
    Align = alClient
  end
  object Foot: TPanel
    Left = 0
    Top = 160
    Width = 300
    Height = 40
    Align = alBottom
  end
  object Second: TPanel
    Left = 0
    Top = 30
    Width = 300
    Height = 20
    Align = alTop
  end
  object First: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 30
    Align = alTop
  end
end
