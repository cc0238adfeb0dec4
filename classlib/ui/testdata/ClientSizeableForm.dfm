object ClientSizeableForm: TClientSizeableForm
  Left = 50
  Top = 50
  ClientWidth = 250
  ClientHeight = 115
end
