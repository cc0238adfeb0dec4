object MenuForm: TMenuForm
  Left = 40
  Top = 40
  Width = 400
  Height = 300
  Caption = 'Menus'
  Menu = MainMenu1
  OnActivate = FormActivate
  OnDeactivate = FormDeactivate
  object MainMenu1: TMainMenu
    Left = 8
    Top = 8
    object File1: TMenuItem
      Caption = '&File'
      object Open1: TMenuItem
        Caption = '&Open'
        Checked = True
        OnClick = ItemClick
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object Exit2: TMenuItem
        Caption = '&Exit'
        Enabled = False
        OnClick = ItemClick
      end
    end
    object Help1: TMenuItem
      Caption = '&Help'
      object About1: TMenuItem
        Caption = '&About'
        OnClick = ItemClick
      end
    end
  end
  object NameEdit: TEdit
    Left = 8
    Top = 8
    Width = 120
    Height = 21
    TabOrder = 0
  end
  object PortEdit: TEdit
    Left = 8
    Top = 40
    Width = 120
    Height = 21
    TabOrder = 1
  end
end
